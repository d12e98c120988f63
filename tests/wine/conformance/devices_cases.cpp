// Listing and opening devices on both escape kinds, the probe order, and
// what Open records for the primary display.
#include <vector>

#include "bytes.h"
#include "fixture.h"
#include "wine_check.h"

namespace conformance {
namespace {

const int k8889 = emu::ReferenceDriver::kEscape8889;
const int k8888 = emu::ReferenceDriver::kEscape8888;

// The probe packet as the library builds it: command 1, status 0, "own0",
// two zero dwords (20 bytes; the exchange declares 4).
std::vector<uint8_t> probePacket() {
  std::vector<uint8_t> packet(20, 0);
  putU32(packet, 0, 1);
  putTag(packet, 8, "own0");
  return packet;
}

void checkNothingLeftOpen() {
  note(emu::machine().describeOpenHandles());
  CHECK_EQ(0, emu::machine().openHandles().total());
}

// Every device context of the last calls, made as `expected` says.
void checkContexts(const char* expected) {
  std::vector<std::string> contexts = emu::machine().actions("CreateDCA");
  CHECK(!contexts.empty());
  for (const auto& context : contexts) CHECK_TEXT(expected, context.c_str());
}

}  // namespace

WINE_CASE(devices_listed_on_both_escape_kinds, "<dll path>") {
  Session session;
  if (!createObject(session)) return;
  std::vector<DisplayDeviceRecord> records(KVHAL_MAX_DEVICES);
  LONG count = -1;
  CHECK_EQ(HAL_OK, session.devices->EnumDevices(&count, records.data()));
  CHECK_EQ(2, count);
  CHECK_TEXT(kPrimaryName, records[0].Name);
  CHECK_TEXT("Reference Display Adapter", records[0].Description);
  CHECK_EQ(ESC_KIND_8889, records[0].EscapeKind);
  CHECK_EQ(1, records[0].AttachedToDesktop);
  CHECK_EQ(1, records[0].PrimaryDevice);
  CHECK_TEXT(kSecondaryName, records[1].Name);
  CHECK_TEXT("Reference Display Adapter (Secondary)", records[1].Description);
  CHECK_EQ(ESC_KIND_8888, records[1].EscapeKind);
  CHECK_EQ(1, records[1].AttachedToDesktop);
  CHECK_EQ(0, records[1].PrimaryDevice);
  // Asked for devices 0, 1 and 2; the third call ends the list.
  CHECK_EQ(3, emu::machine().callCount("EnumDisplayDevicesA"));
  // Every device is closed again: the capability maps are released.
  session.release();
  checkNothingLeftOpen();
}

WINE_CASE(devices_open_kind1_probes_8889_then_8888, "<dll path>") {
  Session session;
  if (!createObject(session)) return;
  CHECK_EQ(HAL_OK, session.device->Open(kSecondaryName));
  const auto& exchanges = escapes();
  CHECK_EQ(5, exchanges.size());
  if (exchanges.size() < 5) return;
  // The probe: 8889 declaring 4 bytes of the 20-byte packet...
  CHECK_EQ(k8889, exchanges[0].escape);
  CHECK_EQ(4, exchanges[0].inSize);
  CHECK_EQ(4, exchanges[0].outSize);
  CHECK_BYTES(probePacket(), exchanges[0].in);
  // ...then 8888 with the buffer as the first exchange left it.
  CHECK_EQ(k8888, exchanges[1].escape);
  CHECK_EQ(4, exchanges[1].inSize);
  CHECK_EQ(4, exchanges[1].outSize);
  CHECK_BYTES(exchanges[0].out, exchanges[1].in);
  // The identification exchange, the capability map (10 + (26 - 1) / 8
  // bytes) and the driver facts for the node, all on the accepted number.
  CHECK_EQ(k8888, exchanges[2].escape);
  CHECK_EQ(1, exchanges[2].command());
  CHECK_EQ(20, exchanges[2].inSize);
  CHECK_EQ(k8888, exchanges[3].escape);
  CHECK_EQ(2, exchanges[3].command());
  CHECK_EQ(13, exchanges[3].inSize);
  CHECK_EQ(13, exchanges[3].outSize);
  CHECK_EQ(k8888, exchanges[4].escape);
  CHECK_EQ(3, exchanges[4].command());
  CHECK_EQ(1824, exchanges[4].inSize);
  for (const auto& escape : exchanges) CHECK_TEXT(kSecondaryName, escape.device.c_str());
  // Contexts on a named device: no driver name, the device's name.
  checkContexts("CreateDCA(null,\"\\\\.\\Display2\")=\\\\.\\Display2");
  // Not the primary display: nothing recorded under the product key.
  CHECK_EQ(0, registryChanges());
  CHECK(!readValue(HKEY_LOCAL_MACHINE, kProductKey, "LastDisplayNode"));
  CHECK_EQ(HAL_OK, session.device->Close());
  CHECK_EQ(HAL_OK, session.device->Close());  // a second Close is harmless
  session.release();
  checkNothingLeftOpen();
}

WINE_CASE(devices_open_kind2_records_the_primary_node, "<dll path>") {
  Session session;
  if (!createObject(session)) return;
  CHECK_EQ(HAL_OK, session.device->Open(kPrimaryName));
  auto probes = escapesTo(k8889);
  CHECK(probes.size() >= 2);
  if (probes.size() >= 2) {
    CHECK_EQ(4, probes[0].inSize);
    CHECK_BYTES(probePacket(), probes[0].in);
    CHECK_EQ(20, probes[1].inSize);  // accepted at once: straight to the identification
    CHECK_EQ(1, probes[1].command());
  }
  CHECK(escapesTo(k8888).empty());  // 8888 never tried

  // "LastDisplayNode" 255 bytes from the node, "LastRefreshRate" 32 bytes,
  // zero-filled after the text.
  CHECK_TEXT("REG_SZ,255", lastWrite(kProductKey, "LastDisplayNode").value_or("none").c_str());
  CHECK_TEXT("REG_SZ,32", lastWrite(kProductKey, "LastRefreshRate").value_or("none").c_str());
  auto stored = readValue(HKEY_LOCAL_MACHINE, kProductKey, "LastDisplayNode");
  CHECK(stored && stored->type == REG_SZ);
  if (stored) CHECK_BYTES(textBuffer("Display\\0000", 255), stored->data);
  stored = readValue(HKEY_LOCAL_MACHINE, kProductKey, "LastRefreshRate");
  CHECK(stored && stored->type == REG_SZ);
  if (stored) CHECK_BYTES(textBuffer("75", 32), stored->data);

  // "Display" is the primary too (a context by driver name) and records;
  // "display" reaches the same device but records nothing.
  clearRecords();
  CHECK_EQ(HAL_OK, session.device->Open("Display"));
  checkContexts("CreateDCA(\"Display\",null)=\\\\.\\Display1");
  CHECK(lastWrite(kProductKey, "LastDisplayNode").has_value());
  clearRecords();
  CHECK_EQ(HAL_OK, session.device->Open("display"));
  CHECK(!escapes().empty());
  CHECK_EQ(0, registryChanges());
  CHECK_EQ(HAL_OK, session.device->Close());
  session.release();
  checkNothingLeftOpen();
}

WINE_CASE(devices_probe_retries_8888_after_a_zero_command_count, "<dll path>") {
  // A driver on 8889 that identifies itself but covers no command: the
  // library must go on to 8888 with the bytes that reply left.
  auto zeroCount = std::make_shared<emu::ReferenceDriver>();
  zeroCount->escapeNumber = k8889;
  zeroCount->commandCount = 0;
  auto& secondary = drivers(kSecondaryName);
  secondary.insert(secondary.begin(), zeroCount);

  Session session;
  if (!createObject(session)) return;
  CHECK_EQ(HAL_OK, session.device->Open(kSecondaryName));
  const auto& exchanges = escapes();
  CHECK(exchanges.size() >= 2);
  if (exchanges.size() < 2) return;
  CHECK_EQ(k8889, exchanges[0].escape);
  CHECK_EQ(0x8000, u32At(exchanges[0].out, 4));  // answered...
  CHECK_EQ(0, u32At(exchanges[0].out, 16));      // ...with no commands
  CHECK_EQ(k8888, exchanges[1].escape);
  CHECK_EQ(4, exchanges[1].inSize);
  CHECK_BYTES(exchanges[0].out, exchanges[1].in);
  std::vector<DisplayDeviceRecord> records(KVHAL_MAX_DEVICES);
  LONG count = 0;
  CHECK_EQ(HAL_OK, session.devices->EnumDevices(&count, records.data()));
  CHECK_EQ(ESC_KIND_8888, records[1].EscapeKind);
}

WINE_CASE(devices_without_a_driver_fail_to_open, "<dll path>") {
  driver(kSecondaryName).escapeNumber = 0;  // answers no escape
  Session session;
  if (!createObject(session)) return;
  CHECK_EQ(HAL_FAIL, session.device->Open(kSecondaryName));
  CHECK_EQ(2, escapes().size());  // the two probes, nothing more
  CHECK_EQ(0, registryChanges());
  std::vector<DisplayDeviceRecord> records(KVHAL_MAX_DEVICES);
  LONG count = 0;
  CHECK_EQ(HAL_OK, session.devices->EnumDevices(&count, records.data()));
  CHECK_EQ(2, count);
  CHECK_EQ(ESC_KIND_8889, records[0].EscapeKind);
  CHECK_EQ(ESC_KIND_NONE, records[1].EscapeKind);
  CHECK_TEXT("Reference Display Adapter (Secondary)", records[1].Description);
  session.release();
  checkNothingLeftOpen();
}

}  // namespace conformance
