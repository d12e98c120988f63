// The Adapter page: the display devices (choosing one opens it for every
// page) and the opened driver's facts.
#include "controls.h"
#include "names.h"
#include "panel.h"
#include "resource.h"

namespace kvpanel {

namespace {

bool stale() { return panel.adapter.stale(panel.session); }
void load() { panel.adapter.load(panel.session); }
bool changed() { return false; }
LONG apply(HWND) { return PSNRET_NOERROR; }

void fillDevices(HWND page) {
  HWND list = GetDlgItem(page, IDC_DEVICES);
  clearRows(list);
  const Session& session = panel.session;
  for (LONG i = 0; i < session.deviceCount(); ++i) {
    const DisplayDeviceRecord& device = session.device(i);
    setCell(list, i, 0, device.Name);
    setCell(list, i, 1, device.Description);
    setCell(list, i, 2, device.PrimaryDevice ? "primary" : (device.AttachedToDesktop ? "attached" : "no"));
  }
  if (session.chosenDevice() >= 0) selectRow(list, session.chosenDevice());
  fitColumns(list, 3, 1);
  showWholeRows(list);
}

void fillFacts(HWND page) {
  HWND list = GetDlgItem(page, IDC_FACTS);
  clearRows(list);
  const AdapterModel& model = panel.adapter;
  // First the escape the opened device's driver answers, from the device list.
  const Session& session = panel.session;
  setCell(list, 0, 0, "Escape it answers");
  setCell(list, 0, 1, session.chosenDevice() >= 0 ? escapeKindName(session.device(session.chosenDevice()).EscapeKind) : "");
  for (int i = 0; i < kInfoFactCount; ++i) {
    setCell(list, i + 1, 0, kInfoFacts[i].label);
    setCell(list, i + 1, 1, model.fact(i));
  }
  fitColumns(list, 2, 1);
  showWholeRows(list);
  enable(page, IDC_FACTS, model.factsAvailable());
  setText(page, IDC_FACTS_NOTE, model.factsNote());
}

void fill(HWND page) {
  fillDevices(page);
  fillFacts(page);
}

// A device chosen in the list is opened at once for every page, once the
// user agrees to drop the changes the pages hold; otherwise the list goes
// back to the device shown.
void deviceChosen(HWND page, int row) {
  const Session& session = panel.session;
  if (row < 0 || row >= session.deviceCount() || row == session.chosenDevice()) return;
  if (!confirmDropPending(page, session.device(row).Name)) {
    filling = true;
    selectRow(GetDlgItem(page, IDC_DEVICES), session.chosenDevice());
    filling = false;
    return;
  }
  if (!panel.session.chooseDevice(row)) return;
  announceDeviceChange(page);
  reloadIfShown(page);
  char text[300];
  TextWriter(text, sizeof text).add("The pages now show ").add(panel.session.deviceName()).add(".");
  showResult(page, text);
}

bool control(HWND page, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    HWND devices = GetDlgItem(page, IDC_DEVICES);
    addColumn(devices, 0, "Name", 25);
    addColumn(devices, 1, "Description", 55);
    addColumn(devices, 2, "Desktop", 20);
    HWND facts = GetDlgItem(page, IDC_FACTS);
    addColumn(facts, 0, "Fact", 40);
    addColumn(facts, 1, "Value", 52);  // room for the vertical scroll bar
    return true;
  }
  if (message != WM_NOTIFY) return false;
  const NMLISTVIEW* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
  if (change->hdr.idFrom != IDC_DEVICES || change->hdr.code != LVN_ITEMCHANGED) return false;
  if ((change->uNewState & LVIS_SELECTED) && !(change->uOldState & LVIS_SELECTED)) deviceChosen(page, change->iItem);
  return true;
}

}  // namespace

const PageKind adapterPage = {IDD_ADAPTER, stale, load, fill, changed, apply, control};

}  // namespace kvpanel
