/*
 * Turns one recorded driver escape call into JSON for a person to read: the call's sizes and
 * result, the header values, named fields and both buffers in hex. decodeEscape finds the command
 * and addFields picks the layout for it, reading at fixed offsets from the sent or the reply
 * bytes. Buffers may be shorter than a layout expects, so reads are checked against the size and
 * missing values appear as "-", null, 0 or shorter text.
 */
#include "packet_decode.h"

#include <stdio.h>

#include <string>
#include <vector>

namespace kvctl {

using nlohmann::json;

namespace {

using Bytes = std::vector<uint8_t>;

// A width of 0 asks only whether the buffer reaches the offset, as decodeEscape does with 12.
bool has(const Bytes& b, size_t offset, size_t width) { return offset + width <= b.size(); }

// Reads byte by byte, so the offset needs no alignment: 58 02 00 00 gives 600. A short buffer
// gives 0, so callers that must tell the two apart ask has first.
uint32_t u32le(const Bytes& b, size_t offset) {
  if (!has(b, offset, 4)) return 0;
  return uint32_t(b[offset]) | uint32_t(b[offset + 1]) << 8 | uint32_t(b[offset + 2]) << 16 |
         uint32_t(b[offset + 3]) << 24;
}

std::string hex32(uint32_t value) {
  char text[16];
  snprintf(text, sizeof text, "0x%x", value);
  return text;
}

// Ends at the first zero byte, the field's width or the buffer's end, so an unterminated field is
// cut, not overrun.
std::string text(const Bytes& b, size_t offset, size_t width) {
  std::string out;
  for (size_t i = offset; i < offset + width && i < b.size() && b[i]; ++i) out += static_cast<char>(b[i]);
  return "\"" + out + "\"";
}

std::string tag(const Bytes& b) {
  if (!has(b, 8, 4)) return "";
  std::string out;
  for (size_t i = 8; i < 12; ++i) out += b[i] >= 0x20 && b[i] < 0x7f ? static_cast<char>(b[i]) : '.';
  return out;
}

std::string hexBytes(const Bytes& b) {
  std::string out;
  char byte[4];
  for (size_t i = 0; i < b.size(); ++i) {
    snprintf(byte, sizeof byte, "%02x", b[i]);
    out += (i ? " " : "") + std::string(byte);
  }
  return out;
}

// Up to `shown` 10-byte mode records from `offset`.
std::string modeRecords(const Bytes& b, size_t offset, uint32_t count, uint32_t shown) {
  std::string out;
  // The count comes from the packet, so each record must also fit whole in the buffer; a cut-off
  // last one is left out.
  for (uint32_t i = 0; i < count && i < shown && has(b, offset + 10 * i, 10); ++i) {
    size_t at = offset + 10 * i;
    // For example 80 02 00 00 e0 01 00 00 10 3c reads as 640x480x16@60.
    out += (i ? ", " : "") + std::to_string(u32le(b, at)) + "x" + std::to_string(u32le(b, at + 4)) + "x" +
           std::to_string(b[at + 8]) + "@" + std::to_string(b[at + 9]);
  }
  if (count > shown) out += ", ...";
  return out;
}

// Adds name and value pairs to an array, not an object, so they keep their order.
void addFields(uint32_t command, const Bytes& sent, const Bytes& reply, json& fields) {
  auto field = [&](const std::string& name, const std::string& value) { fields.push_back({name, value}); };
  auto u32 = [&](const Bytes& b, size_t offset) { return has(b, offset, 4) ? std::to_string(u32le(b, offset)) : "-"; };
  // The same four bytes read as signed: ff ff ff ff shows as -1.
  auto s32 = [&](const Bytes& b, size_t offset) {
    return has(b, offset, 4) ? std::to_string(static_cast<int32_t>(u32le(b, offset))) : "-";
  };
  switch (command) {
    case 1:
      field("InterfaceId (reply)", has(reply, 12, 4) ? hex32(u32le(reply, 12)) : "-");
      field("CommandCount (reply)", u32(reply, 16));
      break;
    case 2: {
      std::string supported;
      // The map starts at byte 8, where other commands have their tag, and commands count from 1:
      // bit 2 of byte 9 is 8 + 2 + 1, command 11.
      for (size_t i = 8; i < reply.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
          if (reply[i] & (1 << bit)) supported += (supported.empty() ? "" : " ") + std::to_string((i - 8) * 8 + bit + 1);
        }
      }
      field("CapabilityMap commands (reply)", supported.empty() ? "none" : supported);
      break;
    }
    // The fields follow one another without gaps, so a changed width shifts all later offsets;
    // file 2 comes before file 1.
    case 3:
      field("DriverValue1", u32(reply, 12));
      field("DriverValue2", u32(reply, 16));
      field("DriverText1", text(reply, 20, 256));
      field("DriverText2", text(reply, 276, 256));
      field("SizeMegabytes", u32(reply, 532));
      field("DriverText3", text(reply, 536, 260));
      field("DriverFile2", text(reply, 796, 260));
      field("DriverFile1", text(reply, 1056, 256));
      field("DriverDescription", text(reply, 1312, 256));
      field("RegistryNode", text(reply, 1568, 256));
      break;
    case 4: {
      uint32_t count = u32le(reply, 12);
      field("record count (reply)", std::to_string(count));
      field("records (reply)", modeRecords(reply, 16, count, 8));
      break;
    }
    case 8:
    case 10:
      field(command == 8 ? "origin (reply)" : "size (reply)", s32(reply, 12) + ", " + s32(reply, 16));
      break;
    case 9:
    case 11:
      field(command == 9 ? "origin (sent)" : "size (sent)", s32(sent, 12) + ", " + s32(sent, 16));
      break;
    case 12:
    case 13: {
      // Reading replies with the table and writing sends it, so the two commands differ only in
      // the buffer used.
      const Bytes& table = command == 12 ? reply : sent;
      std::string first;
      for (size_t level = 0; level < 4 && has(table, 12 + 4 * level, 4); ++level) {
        size_t at = 12 + 4 * level;
        first += (level ? "  " : "") + std::to_string(table[at]) + "," + std::to_string(table[at + 1]) + "," +
                 std::to_string(table[at + 2]);
      }
      field(command == 12 ? "GammaTable levels 0-3 (reply)" : "GammaTable levels 0-3 (sent)", first);
      if (has(table, 12 + 4 * 255, 4)) {
        size_t at = 12 + 4 * 255;
        field("level 255", std::to_string(table[at]) + "," + std::to_string(table[at + 1]) + "," +
                               std::to_string(table[at + 2]));
      }
      break;
    }
    case 14:
    case 16:
      field("pair (reply)", s32(reply, 12) + ", " + s32(reply, 16));
      // The label gives the order in which the items lie in the packet: offset 24 holds item 3 and
      // offset 28 item 2.
      field("info items 1,3,2,4 (reply)",
            u32(reply, 20) + " " + u32(reply, 24) + " " + u32(reply, 28) + " " + u32(reply, 32));
      break;
    case 15:
    case 17:
      field("pair (sent)", s32(sent, 12) + ", " + s32(sent, 16));
      break;
    case 24:
      field("request field (sent)", has(sent, 12, 4) ? hex32(u32le(sent, 12)) : "-");
      field("refresh in effect (reply)", has(reply, 25, 1) ? std::to_string(reply[25]) : "-");
      break;
    case 26: {
      field("mode (sent)", u32(sent, 16) + "x" + u32(sent, 20) + "x" + (has(sent, 24, 1) ? std::to_string(sent[24]) : "-") +
                               " @" + (has(sent, 25, 1) ? std::to_string(sent[25]) : "-"));
      // Here the count sits at 26, after the mode fields, and the records at 30, unlike command 4
      // with 12 and 16.
      uint32_t count = u32le(reply, 26);
      field("record count (reply)", std::to_string(count));
      field("records (reply)", modeRecords(reply, 30, count, 8));
      break;
    }
    // Other commands add no fields; their bytes still appear in the hex dumps.
    default:
      break;
  }
}

}  // namespace

json decodeEscape(const emu::EscapeCall& call) {
  json j = {{"device", call.device}, {"escape", call.escape}, {"inSize", call.inSize}, {"outSize", call.outSize},
            {"result", call.result}};
  // The probe declares 4 bytes, so its reply may be longer than what was
  // declared; the header comes from whichever copy holds it.
  const Bytes& sent = call.in;
  const Bytes& reply = call.out;
  // If neither buffer holds four bytes the command becomes 0, which has no fields.
  uint32_t command = has(sent, 0, 4) ? u32le(sent, 0) : u32le(reply, 0);
  j["command"] = command;
  // Command 2 has map bytes where the tag would be, so its tag stays empty.
  j["tag"] = command == 2 ? "" : tag(has(sent, 12, 0) ? sent : reply);
  j["statusSent"] = has(sent, 4, 4) ? json(hex32(u32le(sent, 4))) : json(nullptr);
  j["statusReply"] = has(reply, 4, 4) ? json(hex32(u32le(reply, 4))) : json(nullptr);
  json fields = json::array();
  addFields(command, sent, reply, fields);
  j["fields"] = fields;
  j["sent"] = hexBytes(sent);
  j["reply"] = hexBytes(reply);
  return j;
}

}  // namespace kvctl
