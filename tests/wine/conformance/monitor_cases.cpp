// GetMonitorInfo against the default machine's monitor under HKEY_DYN_DATA
// "Config Manager\Enum", "Enum\MONITOR\..." and the monitor's class key.
#include <string.h>

#include <string>

#include "fixture.h"
#include "wine_check.h"

namespace conformance {
namespace {

const char* const kMonitorClass = "MONITOR\\0000";

bool allZero(const MonitorInfoRecord& record) {
  const BYTE* bytes = reinterpret_cast<const BYTE*>(&record);
  for (size_t i = 0; i < sizeof record; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

}  // namespace

WINE_CASE(monitor_info_from_the_registry, "<dll path>") {
  Session session;
  if (!createObject(session)) return;  // no device opened: GetMonitorInfo needs none
  MonitorInfoRecord record;
  memset(&record, 0xCC, sizeof record);
  CHECK_EQ(HAL_OK, session.monitor->GetMonitorInfo(&record));
  CHECK_EQ(1, record.Valid);
  CHECK_EQ(1280, record.MaxWidth);
  CHECK_EQ(1024, record.MaxHeight);
  bool reservedZero = true;
  for (BYTE byte : record.Reserved) reservedZero &= byte == 0;
  CHECK(reservedZero);
  CHECK_TEXT("Reference Monitor 17", record.MonitorDescription);
  CHECK(escapes().empty());
  CHECK_EQ(0, emu::machine().openHandles().registryKeys);  // every key of the walk closed

  // Blanks around the comma read the same.
  setText(HKEY_LOCAL_MACHINE, classKey(kMonitorClass), "MaxResolution", "1280 , 1024");
  createKey(HKEY_LOCAL_MACHINE, classKey(kMonitorClass, "Modes\\1280 , 1024"));
  CHECK_EQ(HAL_OK, session.monitor->GetMonitorInfo(&record));
  CHECK_EQ(1280, record.MaxWidth);
  CHECK_EQ(1024, record.MaxHeight);

  // No mode subkey named like "MaxResolution": a failure, record all zero.
  setText(HKEY_LOCAL_MACHINE, classKey(kMonitorClass), "MaxResolution", "1600,1200");
  CHECK_EQ(HAL_MODE_FAILED, session.monitor->GetMonitorInfo(&record));
  CHECK(allZero(record));

  // No "Modes" key at all: HAL_OK with nothing filled.
  deleteTree(HKEY_LOCAL_MACHINE, classKey(kMonitorClass, "Modes"));
  CHECK_EQ(HAL_OK, session.monitor->GetMonitorInfo(&record));
  CHECK(allZero(record));
  CHECK_EQ(0, emu::machine().openHandles().registryKeys);
}

}  // namespace conformance
