// Listing and opening devices on both escape kinds, the probe order, and
// what Open records for the primary display.
#include <vector>

#include "bytes.h"
#include "fixture.h"
#include "suite.h"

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
  CHECK_EQ(0, testSystem().openKeys);
  CHECK_EQ(0, testSystem().openDcs);
  CHECK_EQ(0, testSystem().openGlobals);
}

}  // namespace

CONFORMANCE_CASE(devices_listed_on_both_escape_kinds) {
  Session session;
  if (!session.create()) return;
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
  CHECK_EQ(3, testSystem().enumDisplayDevicesCalls);
  // Every device is closed again: the capability maps are released.
  session.release();
  checkNothingLeftOpen();
}

CONFORMANCE_CASE(devices_open_kind1_probes_8889_then_8888) {
  Session session;
  if (!session.create()) return;
  CHECK_EQ(HAL_OK, session.device->Open(kSecondaryName));
  const auto& escapes = testSystem().escapes;
  CHECK_EQ(5, escapes.size());
  if (escapes.size() < 5) return;
  // The probe: 8889 declaring 4 bytes of the 20-byte packet...
  CHECK_EQ(k8889, escapes[0].escape);
  CHECK_EQ(4, escapes[0].inSize);
  CHECK_EQ(4, escapes[0].outSize);
  CHECK_BYTES(probePacket(), escapes[0].in);
  // ...then 8888 with the buffer as the first exchange left it.
  CHECK_EQ(k8888, escapes[1].escape);
  CHECK_EQ(4, escapes[1].inSize);
  CHECK_EQ(4, escapes[1].outSize);
  CHECK_BYTES(escapes[0].out, escapes[1].in);
  // The identification exchange, the capability map (10 + (26 - 1) / 8
  // bytes) and the driver facts for the node, all on the accepted number.
  CHECK_EQ(k8888, escapes[2].escape);
  CHECK_EQ(1, escapes[2].command());
  CHECK_EQ(20, escapes[2].inSize);
  CHECK_EQ(k8888, escapes[3].escape);
  CHECK_EQ(2, escapes[3].command());
  CHECK_EQ(13, escapes[3].inSize);
  CHECK_EQ(13, escapes[3].outSize);
  CHECK_EQ(k8888, escapes[4].escape);
  CHECK_EQ(3, escapes[4].command());
  CHECK_EQ(1824, escapes[4].inSize);
  for (const auto& escape : escapes) CHECK_TEXT(kSecondaryName, escape.device.c_str());
  // Contexts on a named device: no driver name, the device's name.
  for (const auto& dc : testSystem().dcs) {
    CHECK(!dc.driver);
    CHECK_TEXT(kSecondaryName, dc.device ? dc.device->c_str() : nullptr);
  }
  // Not the primary display: nothing recorded under the product key.
  CHECK(testSystem().registry.empty());
  CHECK(!readValue(HKEY_LOCAL_MACHINE, kProductKey, "LastDisplayNode"));
  CHECK_EQ(HAL_OK, session.device->Close());
  CHECK_EQ(HAL_OK, session.device->Close());  // a second Close is harmless
  session.release();
  checkNothingLeftOpen();
}

CONFORMANCE_CASE(devices_open_kind2_records_the_primary_node) {
  Session session;
  if (!session.create()) return;
  CHECK_EQ(HAL_OK, session.device->Open(kPrimaryName));
  auto probes = testSystem().escapesTo(k8889);
  CHECK(probes.size() >= 2);
  if (probes.size() >= 2) {
    CHECK_EQ(4, probes[0].inSize);
    CHECK_BYTES(probePacket(), probes[0].in);
    CHECK_EQ(20, probes[1].inSize);  // accepted at once: straight to the identification
    CHECK_EQ(1, probes[1].command());
  }
  CHECK(testSystem().escapesTo(k8888).empty());  // 8888 never tried

  // "LastDisplayNode" 255 bytes from the node, "LastRefreshRate" 32 bytes.
  const std::string product = recordedKey(kProductKey);
  const RegistryRecord* node = testSystem().lastWrite(product, "LastDisplayNode");
  CHECK(node != nullptr);
  if (node) {  // zero-filled after the text
    CHECK_EQ(REG_SZ, node->type);
    CHECK_BYTES(textBuffer("Display\\0000", 255), node->data);
  }
  const RegistryRecord* rate = testSystem().lastWrite(product, "LastRefreshRate");
  CHECK(rate != nullptr);
  if (rate) {
    CHECK_EQ(REG_SZ, rate->type);
    CHECK_BYTES(textBuffer("75", 32), rate->data);
  }
  auto stored = readValue(HKEY_LOCAL_MACHINE, kProductKey, "LastDisplayNode");
  CHECK(stored && stored->type == REG_SZ);
  CHECK_TEXT("Display\\0000", stored ? stored->text().c_str() : nullptr);
  stored = readValue(HKEY_LOCAL_MACHINE, kProductKey, "LastRefreshRate");
  CHECK_TEXT("75", stored ? stored->text().c_str() : nullptr);

  // "Display" is the primary too (a context by driver name) and records;
  // "display" reaches the same device but records nothing.
  testSystem().clearRecords();
  CHECK_EQ(HAL_OK, session.device->Open("Display"));
  CHECK(!testSystem().dcs.empty());
  if (!testSystem().dcs.empty()) {
    CHECK_TEXT("Display", testSystem().dcs[0].driver ? testSystem().dcs[0].driver->c_str() : nullptr);
    CHECK(!testSystem().dcs[0].device);
  }
  CHECK(testSystem().lastWrite(product, "LastDisplayNode") != nullptr);
  testSystem().clearRecords();
  CHECK_EQ(HAL_OK, session.device->Open("display"));
  CHECK(!testSystem().escapes.empty());
  CHECK(testSystem().registry.empty());
  CHECK_EQ(HAL_OK, session.device->Close());
  session.release();
  checkNothingLeftOpen();
}

CONFORMANCE_CASE(devices_probe_retries_8888_after_a_zero_command_count) {
  // A driver on 8889 that identifies itself but covers no command: the
  // library must go on to 8888 with the bytes that reply left.
  auto zeroCount = std::make_shared<emu::ReferenceDriver>();
  zeroCount->escapeNumber = k8889;
  zeroCount->commandCount = 0;
  TestDisplay* display = testSystem().display(kSecondaryName);
  display->drivers.insert(display->drivers.begin(), zeroCount);

  Session session;
  if (!session.create()) return;
  CHECK_EQ(HAL_OK, session.device->Open(kSecondaryName));
  const auto& escapes = testSystem().escapes;
  CHECK(escapes.size() >= 2);
  if (escapes.size() < 2) return;
  CHECK_EQ(k8889, escapes[0].escape);
  CHECK_EQ(0x8000, u32At(escapes[0].out, 4));  // answered...
  CHECK_EQ(0, u32At(escapes[0].out, 16));      // ...with no commands
  CHECK_EQ(k8888, escapes[1].escape);
  CHECK_EQ(4, escapes[1].inSize);
  CHECK_BYTES(escapes[0].out, escapes[1].in);
  std::vector<DisplayDeviceRecord> records(KVHAL_MAX_DEVICES);
  LONG count = 0;
  CHECK_EQ(HAL_OK, session.devices->EnumDevices(&count, records.data()));
  CHECK_EQ(ESC_KIND_8888, records[1].EscapeKind);
}

CONFORMANCE_CASE(devices_without_a_driver_fail_to_open) {
  TestDisplay* display = testSystem().display(kSecondaryName);
  display->driver().escapeNumber = 0;  // answers no escape
  Session session;
  if (!session.create()) return;
  CHECK_EQ(HAL_FAIL, session.device->Open(kSecondaryName));
  CHECK_EQ(2, testSystem().escapes.size());  // the two probes, nothing more
  CHECK(testSystem().registry.empty());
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
