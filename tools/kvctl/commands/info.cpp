// info: every fact the driver reports about itself and its files.
#include "arguments.h"
#include "commands/common.h"

namespace kvctl {

using nlohmann::json;

namespace {

// Ties one library query number to its JSON key and its label in the text output.
struct InfoFact {
  LONG number;
  const char* key;
  const char* label;
  bool numeric = false;  // a count in decimal: a number in JSON
};

// The order here is the order of the text output and of the queries, so it also decides which
// failure counts as the first. A new fact needs only a new row, with a key not used before.
const InfoFact kInfoFacts[] = {
    {KVHAL_INFO_DESCRIPTION, "description", "Driver description"},
    {KVHAL_INFO_REGISTRY_NODE, "registryNode", "Registry node"},
    {KVHAL_INFO_MEMORY_MB, "memoryMegabytes", "Display memory (MB)", true},
    {KVHAL_INFO_TEXT1, "text1", "Driver text 1"},
    {KVHAL_INFO_TEXT2, "text2", "Driver text 2"},
    {KVHAL_INFO_TEXT3, "text3", "Driver text 3"},
    {KVHAL_INFO_VALUE1, "value1", "Driver value 1", true},
    {KVHAL_INFO_VALUE2, "value2", "Driver value 2", true},
    {KVHAL_INFO_FILE1_NAME, "file1Name", "First file"},
    {KVHAL_INFO_FILE1_VERSION, "file1Version", "First file version"},
    {KVHAL_INFO_FILE1_DATE, "file1Date", "First file date"},
    {KVHAL_INFO_FILE1_TIME, "file1Time", "First file time"},
    {KVHAL_INFO_FILE1_SIZE, "file1Size", "First file size (bytes)", true},
    {KVHAL_INFO_FILE2_NAME, "file2Name", "Second file"},
    {KVHAL_INFO_FILE2_VERSION, "file2Version", "Second file version"},
    {KVHAL_INFO_FILE2_DATE, "file2Date", "Second file date"},
    {KVHAL_INFO_FILE2_TIME, "file2Time", "Second file time"},
    {KVHAL_INFO_FILE2_SIZE, "file2Size", "Second file size (bytes)", true},
};

json factJson(const InfoFact& fact, const std::string& text) {
  long value = 0;
  // A numeric fact that does not parse within 0 to kInt32Max stays a string, so nothing the driver
  // said is lost: "16" becomes the number 16, while "unknown" stays text.
  if (fact.numeric && parseInteger(text, 0, kInt32Max, value)) return value;
  return text;
}

void infoCommand(Session& s) {
  json facts = json::object();
  Facts plain;
  plain.add("Device", s.device());
  HalResult firstFailure = HAL_OK;
  // One unanswered query does not end the loop. The fact becomes null in JSON and "not answered"
  // in the text, and only the first failure is remembered.
  for (const InfoFact& fact : kInfoFacts) {
    std::string text;
    HalResult r = s.hal().getInfo(fact.number, text);
    facts[fact.key] = r == HAL_OK ? factJson(fact, text) : json(nullptr);
    plain.add(fact.label, r == HAL_OK ? text : "not answered");
    if (r != HAL_OK && firstFailure == HAL_OK) firstFailure = r;
  }
  s.emit({{"device", s.device()}, {"info", facts}}, plain.text());
  // Checked after the output, so the facts that were answered are printed even when the command
  // then fails.
  s.check(firstFailure, "report the driver information");
}

}  // namespace

void addInfoCommands(CLI::App& app, CommandList& commands) {
  addDeviceCommand(app, "info", "Show everything the driver reports about itself and its files", commands,
                   Effect::Reads, infoCommand);
}

}  // namespace kvctl
