// GetInfo: the driver's facts, and the facts of its two files in the
// system directory, which carry 8-bit version resources.
#include <stdio.h>
#include <string.h>

#include <string>

#include "fixture.h"
#include "wine_check.h"

namespace conformance {
namespace {

std::string fileSizeText(const std::string& name) {
  const emu::SystemFile* file = emu::machine().systemFile(name);
  return file ? std::to_string((unsigned long)file->sizeLow) : "?";
}

void checkInfo(Session& session, LONG number, HalResult result, const std::string& text) {
  char buffer[KVHAL_INFO_TEXT_SIZE];
  memset(buffer, 'x', sizeof buffer);
  note("information number " + std::to_string(number));
  CHECK_EQ(result, session.info->GetInfo(number, buffer));
  buffer[sizeof buffer - 1] = 0;
  CHECK_TEXT(text, buffer);
}

}  // namespace

WINE_CASE(driver_info_file_facts_from_the_system_directory, "<dll path>") {
  // The two files with versions of their own, to tell them apart.
  emu::machine().systemFile("REFDRV.VXD")->versionData = emu::buildVersionResource8("4.10.01.1998");
  Session session;
  if (!createObject(session)) return;
  CHECK_EQ(HAL_OK, session.device->Open(kPrimaryName));

  checkInfo(session, KVHAL_INFO_FILE1_NAME, HAL_OK, "REFDRV.DRV");
  checkInfo(session, KVHAL_INFO_FILE1_VERSION, HAL_OK, "4.10.01.2222");
  checkInfo(session, KVHAL_INFO_FILE1_DATE, HAL_OK, "23.04.1999");
  checkInfo(session, KVHAL_INFO_FILE1_TIME, HAL_OK, "22:22");
  checkInfo(session, KVHAL_INFO_FILE1_SIZE, HAL_OK, fileSizeText("REFDRV.DRV"));
  checkInfo(session, KVHAL_INFO_FILE2_NAME, HAL_OK, "REFDRV.VXD");
  checkInfo(session, KVHAL_INFO_FILE2_VERSION, HAL_OK, "4.10.01.1998");
  checkInfo(session, KVHAL_INFO_FILE2_DATE, HAL_OK, "23.04.1999");
  checkInfo(session, KVHAL_INFO_FILE2_TIME, HAL_OK, "22:22");
  checkInfo(session, KVHAL_INFO_FILE2_SIZE, HAL_OK, fileSizeText("REFDRV.VXD"));
  checkInfo(session, KVHAL_INFO_DESCRIPTION, HAL_OK, "Reference Display Adapter");
  checkInfo(session, KVHAL_INFO_VALUE1, HAL_OK, "4");
  checkInfo(session, KVHAL_INFO_TEXT2, HAL_OK, "1.00");
  checkInfo(session, KVHAL_INFO_VALUE2, HAL_OK, "10");
  checkInfo(session, KVHAL_INFO_TEXT1, HAL_OK, "Reference Display");
  checkInfo(session, KVHAL_INFO_MEMORY_MB, HAL_OK, "4");
  checkInfo(session, KVHAL_INFO_TEXT3, HAL_OK, "Reference display chip");
  checkInfo(session, KVHAL_INFO_REGISTRY_NODE, HAL_OK, kPrimaryNode);
  checkInfo(session, 0, HAL_OK, "");
  checkInfo(session, 19, HAL_OK, "");

  // A file the system directory does not hold: its four facts are " ".
  driver(kPrimaryName).facts.file2 = "MISSING.VXD";
  checkInfo(session, KVHAL_INFO_FILE2_NAME, HAL_OK, "MISSING.VXD");
  for (LONG number = KVHAL_INFO_FILE2_VERSION; number <= KVHAL_INFO_FILE2_SIZE; ++number)
    checkInfo(session, number, HAL_OK, " ");
  // Sizes in bytes above 128 become megabytes.
  driver(kPrimaryName).facts.sizeMegabytes = 16777216;
  checkInfo(session, KVHAL_INFO_MEMORY_MB, HAL_OK, "16");

  // Every version data block is released again.
  CHECK_EQ(HAL_OK, session.device->Close());
  session.release();
  CHECK_EQ(0, emu::machine().openHandles().globalBlocks);

  // Without an open device no driver answers: HAL_FAIL, empty text.
  Session closed;
  if (!createObject(closed)) return;
  clearRecords();
  checkInfo(closed, KVHAL_INFO_FILE1_NAME, HAL_FAIL, "");
  CHECK(emu::machine().actions("CreateDCA").empty());  // nothing is sent without an escape number
}

}  // namespace conformance
