/*
 * Answers driver escapes from state held in memory, in packets that carry a command number, a
 * status, often a tag, and fields at fixed offsets. escape() reads the command from the first four
 * bytes and logs the call, refused or not. answer() looks the command up in kCommands, applies an
 * override from answers_ or checks sizes and tag, and has reply() fill the fields. Set commands
 * write the same members that the get commands report, while modeChanged() updates the viewport
 * and refresh from outside that path.
 */
#include "emu/reference_driver.h"

#include <string.h>

namespace emu {
namespace {

// The driver's own byte-order helpers, kept apart from the library's so that
// a layout fault on one side is not mirrored on the other.
uint32_t loadU32le(const uint8_t* p) {
  // The bytes are widened before the shift: a uint8_t promotes to int, and p[3] << 24 would
  // overflow it from 0x80 up.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void storeU32le(uint8_t* p, uint32_t value) {
  p[0] = uint8_t(value);
  p[1] = uint8_t(value >> 8);
  p[2] = uint8_t(value >> 16);
  p[3] = uint8_t(value >> 24);
}

// A tag as it lies in the packet: four characters in text order.
uint32_t tagValue(const char* tag) {
  return loadU32le(reinterpret_cast<const uint8_t*>(tag));
}

// Writes a text into a fixed-width field: cut at the width, terminated when
// it is shorter than the field.
void storeText(uint8_t* field, size_t width, const std::string& text) {
  // A text of exactly the field's width gets no terminator, so a reader must stop at the width.
  // Bytes after a terminator keep what the buffer held.
  size_t length = text.size() < width ? text.size() : width;
  memcpy(field, text.data(), length);
  if (length < width) field[length] = 0;
}

// Every command the driver knows, with its packet size and tag. Command 2
// has no tag; its size is the header, the map fills what the declared size
// leaves after it.
struct CommandSpec {
  uint32_t command;
  int packetSize;
  const char* tag;
};

// For the fixed-size packets, packetSize has to cover the furthest byte reply() touches, because
// the size check in answer() is what bounds those writes. Command 4 ends at 12 + 4 + 256 * 10 =
// 2576, command 26 at 26 + 4 + 2560 = 2590.
constexpr CommandSpec kCommands[] = {
    {1, 20, "own0"},    {2, 8, nullptr},    {3, 1824, "ver0"},  {4, 2576, "crs0"},
    {8, 20, "vpd0"},    {9, 20, "vpd0"},    {10, 20, "vpd0"},   {11, 20, "vpd0"},
    {12, 1036, "gam0"}, {13, 1036, "gam0"}, {14, 36, "moa0"},   {15, 36, "moa0"},
    {16, 36, "moa0"},   {17, 36, "moa0"},   {24, 26, "res0"},   {26, 2590, "vwp0"},
};

const CommandSpec* findCommand(uint32_t command) {
  for (const CommandSpec& spec : kCommands) {
    if (spec.command == command) return &spec;
  }
  return nullptr;
}

constexpr int kIdentificationSize = 20;  // command 1 always writes this much
constexpr size_t kModeSlots = 256;
constexpr size_t kModeRecordSize = 10;
constexpr size_t kGammaOffset = 12;

}  // namespace

ReferenceDriver::ReferenceDriver() {
  for (size_t i = 0; i < 256; ++i) {
    gammaTable[4 * i + 0] = uint8_t(i);
    gammaTable[4 * i + 1] = uint8_t(i);
    gammaTable[4 * i + 2] = uint8_t(i);
    gammaTable[4 * i + 3] = 0;
  }
}

std::shared_ptr<DisplayDriver> ReferenceDriver::clone() const {
  auto copy = std::make_shared<ReferenceDriver>(*this);
  copy->log.reserve(copy->log.size() + 64);  // a session's escapes without growing the log call by call
  return copy;
}

void ReferenceDriver::answerNormally(uint32_t command) { answers_.erase(command); }

void ReferenceDriver::leaveUnanswered(uint32_t command) {
  // An override replaces an earlier one for the same command and stays until answerNormally()
  // erases it. For a command missing from kCommands it has no effect, as answer() looks there
  // first.
  answers_[command] = Answer{Answer::kUnanswered, 0, {}};
}

void ReferenceDriver::answerWithStatus(uint32_t command, uint32_t status) {
  answers_[command] = Answer{Answer::kStatus, status, {}};
}

void ReferenceDriver::answerWithBytes(uint32_t command, std::vector<uint8_t> bytes) {
  answers_[command] = Answer{Answer::kBytes, 0, std::move(bytes)};
}

bool ReferenceDriver::implements(uint32_t command) { return findCommand(command) != nullptr; }

std::vector<uint8_t> ReferenceDriver::defaultCapabilityMap() const {
  std::vector<uint8_t> map((commandCount + 7) / 8, 0);
  for (const CommandSpec& spec : kCommands) {
    // Commands above commandCount get no bit, which also keeps the index inside the map.
    if (spec.command > commandCount) continue;
    // Bits count from command 1, lowest bit first: command 26 is bit 25, so byte 3, mask 0x02.
    uint32_t bit = spec.command - 1;
    map[bit / 8] |= uint8_t(1u << (bit % 8));
  }
  return map;
}

int ReferenceDriver::escape(int number, int inSize, const void* in, int outSize, void* out) {
  const uint8_t* request = static_cast<const uint8_t*>(in);
  uint8_t* buffer = static_cast<uint8_t*>(out);
  EscapeCall call;
  call.escapeNumber = number;
  call.inSize = inSize;
  call.outSize = outSize;
  bool commandReadable = request != nullptr && inSize >= 4;
  // Decoded before the escape number is checked, so the log names the command even when the call
  // is refused.
  if (commandReadable) call.command = loadU32le(request);
  // With escapeNumber 0 the driver answers nothing, not even an escape numbered 0.
  bool ours = escapeNumber != 0 && number == escapeNumber && commandReadable && buffer != nullptr;
  call.answered = ours && answer(call.command, inSize, request, outSize, buffer);
  log.push_back(call);
  return call.answered ? 1 : 0;
}

bool ReferenceDriver::answer(uint32_t command, int inSize, const uint8_t* in, int outSize,
                             uint8_t* out) {
  // commandCount is not consulted here: lowering it changes what the driver reports, not which
  // commands it answers.
  const CommandSpec* spec = findCommand(command);
  if (spec == nullptr) return false;

  auto found = answers_.find(command);
  const Answer* special = found == answers_.end() ? nullptr : &found->second;
  if (special != nullptr && special->kind == Answer::kUnanswered) return false;
  if (special != nullptr && special->kind == Answer::kBytes) {
    // Preset bytes skip the size and tag checks and are cut to the declared output size, raised to
    // 20 for command 1. With 32 bytes and an outSize of 8, command 1 copies 20 and another command
    // 8. A negative outSize counts as 0, and when nothing is copied the escape goes unanswered.
    int bound = command == 1 && outSize < kIdentificationSize ? kIdentificationSize : outSize;
    size_t length = bound < 0 ? 0 : size_t(bound);
    if (special->bytes.size() < length) length = special->bytes.size();
    memcpy(out, special->bytes.data(), length);
    return length > 0;
  }

  // Command 1 is exempt, so its buffers must hold the whole 20-byte packet whatever sizes the call
  // declares. For the others this has to precede the tag check, which reads up to offset 12.
  if (command != 1 && (inSize < spec->packetSize || outSize < spec->packetSize)) return false;
  if (checkTags && spec->tag != nullptr && loadU32le(in + 8) != tagValue(spec->tag)) return false;

  uint32_t status = special != nullptr ? special->status : kStatusOk;
  // With a status other than kStatusOk a get command still fills its fields, but a set command
  // leaves the state as it was.
  reply(command, in, outSize, out, status == kStatusOk);
  storeU32le(out + 4, status);
  return true;
}

// Writes the reply fields of one command; a set command takes its values
// only when commit is true. Every request field is read before any reply
// byte is written, so in and out may be the same buffer.
void ReferenceDriver::reply(uint32_t command, const uint8_t* in, int outSize, uint8_t* out,
                            bool commit) {
  switch (command) {
    case 1:
      storeU32le(out + 12, interfaceId);
      storeU32le(out + 16, commandCount);
      break;
    case 2:
      replyCapabilityMap(outSize, out);
      break;
    case 3:
      replyDriverFacts(out);
      break;
    case 4:
      replyModeTable(crsModeTable ? *crsModeTable : modeTable, 12, out);
      break;
    case 8:
      storeU32le(out + 12, originFirst);
      storeU32le(out + 16, originSecond);
      break;
    case 9:
      if (commit) {
        originFirst = loadU32le(in + 12);
        originSecond = loadU32le(in + 16);
      }
      break;
    case 10:
      storeU32le(out + 12, viewportWidth);
      storeU32le(out + 16, viewportHeight);
      break;
    case 11:
      if (commit) {
        viewportWidth = loadU32le(in + 12);
        viewportHeight = loadU32le(in + 16);
      }
      break;
    case 12:
      replyGamma(out);
      break;
    case 13:
      if (commit) storeGamma(in);
      break;
    case 14:
    case 16: {
      const AdjustPair& pair = command == 14 ? adjustA : adjustB;
      storeU32le(out + 12, uint32_t(pair.first));
      storeU32le(out + 16, uint32_t(pair.second));
      // These four values are report-only: commands 15 and 17 replace first and second and leave
      // info alone.
      for (int i = 0; i < 4; ++i) storeU32le(out + 20 + 4 * i, pair.info[i]);
      break;
    }
    case 15:
    case 17:
      if (commit) {
        AdjustPair& pair = command == 15 ? adjustA : adjustB;
        pair.first = int32_t(loadU32le(in + 12));
        pair.second = int32_t(loadU32le(in + 16));
      }
      break;
    case 24:
      out[25] = refreshInEffect;
      break;
    case 26: {
      // The request is recorded whatever commit says and changes no mode; the reply lists
      // modeTable regardless of what was asked.
      ViewportModeRequest request;
      request.width = loadU32le(in + 16);
      request.height = loadU32le(in + 20);
      request.depth = in[24];
      request.refresh = in[25];
      lastViewportModeRequest = request;
      replyModeTable(modeTable, 26, out);
      break;
    }
    default:
      break;
  }
}

void ReferenceDriver::replyCapabilityMap(int outSize, uint8_t* out) const {
  std::vector<uint8_t> map = capabilityMap ? *capabilityMap : defaultCapabilityMap();
  // Map bytes beyond outSize are dropped and missing ones are sent as 0: a 4-byte map with outSize
  // 16 fills offsets 8 to 11 and zeroes 12 to 15.
  for (int offset = 8; offset < outSize; ++offset) {
    size_t index = size_t(offset - 8);
    out[offset] = index < map.size() ? map[index] : 0;
  }
}

void ReferenceDriver::replyDriverFacts(uint8_t* out) const {
  // The fields adjoin without gaps, so widening one moves all that follow: 276 + 256 = 532, 536 +
  // 260 = 796, and the last ends at 1568 + 256 = 1824, the packet size.
  storeU32le(out + 12, facts.value1);
  storeU32le(out + 16, facts.value2);
  storeText(out + 20, 256, facts.text1);
  storeText(out + 276, 256, facts.text2);
  storeU32le(out + 532, facts.sizeMegabytes);
  storeText(out + 536, 260, facts.text3);
  storeText(out + 796, 260, facts.file2);
  storeText(out + 1056, 256, facts.file1);
  storeText(out + 1312, 256, facts.description);
  storeText(out + 1568, 256, facts.registryNode);
}

// Count at countOffset, records right after it; never more than the 256
// slots the packet has, whatever the count says.
void ReferenceDriver::replyModeTable(const ModeTable& table, uint32_t countOffset,
                                     uint8_t* out) const {
  // The count may disagree with the records sent. Without reportedCount it is the full list size,
  // so a table of 300 reports 300 while 256 are written.
  uint32_t count = table.reportedCount ? *table.reportedCount : uint32_t(table.records.size());
  storeU32le(out + countOffset, count);
  size_t written = table.records.size() < kModeSlots ? table.records.size() : kModeSlots;
  for (size_t i = 0; i < written; ++i) {
    // With the count at 12, record 2 starts at 12 + 4 + 20 = 36. Slots past the last record keep
    // what the buffer held.
    uint8_t* record = out + countOffset + 4 + kModeRecordSize * i;
    storeU32le(record, table.records[i].width);
    storeU32le(record + 4, table.records[i].height);
    record[8] = table.records[i].depth;
    record[9] = table.records[i].refresh;
  }
}

void ReferenceDriver::replyGamma(uint8_t* out) const {
  memcpy(out + kGammaOffset, gammaTable.data(), gammaTable.size());
}

void ReferenceDriver::storeGamma(const uint8_t* in) {
  for (size_t i = 0; i < 256; ++i) {
    for (size_t channel = 0; channel < 3; ++channel) {
      gammaTable[4 * i + channel] = in[kGammaOffset + 4 * i + channel];
    }
    // The fourth byte is forced to 0 whatever the request holds, so a table read back can differ
    // there from the one set.
    gammaTable[4 * i + 3] = 0;
  }
}

void ReferenceDriver::modeChanged(const DisplayMode& mode) {
  // A change of depth or rate alone keeps a viewport set by command 11. The comparison needs the
  // old mode, so currentMode is assigned after it.
  if (mode.width != currentMode.width || mode.height != currentMode.height) {
    viewportWidth = mode.width;
    viewportHeight = mode.height;
  }
  currentMode = mode;
  // The reply has one byte for the rate; 300 Hz is reported as 255 instead of wrapping to 44.
  refreshInEffect = mode.refresh > 255 ? 255 : uint8_t(mode.refresh);
}

}  // namespace emu
