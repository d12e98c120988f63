#include "command_trace.h"

#include "packet_decode.h"

namespace kvctl {

using nlohmann::json;

namespace {

// The raw form's number, so that a later form is told apart.
constexpr int kTraceForm = 1;
const char kHexDigits[] = "0123456789abcdef";

// A packet field of the file that is not what the raw form writes.
struct Damaged {};
// More than any packet kvctl's library calls send.
constexpr int kLargestPacket = 1 << 20;

void appendText(std::string& out, const std::string& text) {
  out += '"';
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      out += "\\u00";
      out += kHexDigits[c >> 4];
      out += kHexDigits[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

// The bytes up to the last one that is not zero: a packet is mostly zeros,
// and its length is written after both.
void appendHex(std::string& out, const std::vector<uint8_t>& bytes) {
  size_t used = bytes.size();
  while (used > 0 && bytes[used - 1] == 0) --used;
  size_t at = out.size();
  out.resize(at + 2 * used + 2);
  char* p = &out[at];
  *p++ = '"';
  for (size_t i = 0; i < used; ++i) {
    *p++ = kHexDigits[bytes[i] >> 4];
    *p++ = kHexDigits[bytes[i] & 15];
  }
  *p = '"';
}

void appendEscape(std::string& out, const emu::EscapeCall& e) {
  out += ",\"escape\":[";
  appendText(out, e.device);
  for (int number : {e.escape, e.inSize, e.outSize, e.result}) out += "," + std::to_string(number);
  out += ',';
  appendHex(out, e.in);
  out += ',';
  appendHex(out, e.out);
  out += "," + std::to_string(e.in.size()) + "," + std::to_string(e.out.size()) + "]";
}

// One system call: its parts where they are kept, else the action as one text.
void appendSystemCall(std::string& out, const TracedSystemCall& item, bool comma) {
  out += comma ? ",{" : "{";
  if (!item.parts) {
    out += "\"action\":";
    appendText(out, item.action);
    return;
  }
  out += "\"function\":";
  appendText(out, item.parts->function);
  out += ",\"arguments\":";
  appendText(out, item.parts->arguments);
  out += ",\"result\":";
  appendText(out, item.parts->result);
  if (item.parts->faulted) out += ",\"fault\":true";
}

// The bytes a text of the file stands for: every character is one byte
// (U+0000..U+00FF), as appendText wrote it.
std::string bytesOf(const std::string& utf8) {
  std::string bytes;
  for (size_t i = 0; i < utf8.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if ((c == 0xc2 || c == 0xc3) && i + 1 < utf8.size()) {
      bytes += static_cast<char>(((c & 3) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3f));
    } else {
      bytes += static_cast<char>(c);
    }
  }
  return bytes;
}

std::string textAt(const json& j) { return bytesOf(j.get<std::string>()); }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A packet of `size` bytes from its hex, the zeros after it restored.
std::vector<uint8_t> bytesFromHex(const std::string& hex, int size) {
  std::vector<uint8_t> bytes;
  if (hex.size() % 2 || size < 0 || size > kLargestPacket || hex.size() / 2 > size_t(size)) throw Damaged{};
  for (size_t i = 0; i < hex.size(); i += 2) {
    int high = hexValue(hex[i]), low = hexValue(hex[i + 1]);
    if (high < 0 || low < 0) throw Damaged{};
    bytes.push_back(static_cast<uint8_t>(high * 16 + low));
  }
  bytes.resize(size_t(size));
  return bytes;
}

emu::EscapeCall escapeFrom(const json& j) {
  emu::EscapeCall e;
  e.device = textAt(j.at(0));
  e.escape = j.at(1).get<int>();
  e.inSize = j.at(2).get<int>();
  e.outSize = j.at(3).get<int>();
  e.result = j.at(4).get<int>();
  e.in = bytesFromHex(j.at(5).get<std::string>(), j.at(7).get<int>());
  e.out = bytesFromHex(j.at(6).get<std::string>(), j.at(8).get<int>());
  return e;
}

std::vector<TracedCall> callsFrom(const json& calls) {
  std::vector<TracedCall> out;
  for (const json& c : calls) {
    TracedCall call{textAt(c.at("call")), textAt(c.at("result")), {}};
    for (const json& s : c.at("system")) {
      TracedSystemCall item{"", std::nullopt, std::nullopt};
      if (s.contains("function")) {
        item.parts = emu::TraceEntry{textAt(s.at("function")), textAt(s.at("arguments")), textAt(s.at("result")),
                                     s.value("fault", false)};
        item.action = item.parts->action();
      } else {
        item.action = textAt(s.at("action"));
      }
      if (s.contains("escape")) item.escape = escapeFrom(s.at("escape"));
      call.system.push_back(std::move(item));
    }
    out.push_back(std::move(call));
  }
  return out;
}

}  // namespace

std::string traceFileText(const CommandTrace& trace) {
  size_t size = 0;
  for (const TracedCall& call : trace.calls) {
    for (const TracedSystemCall& item : call.system) {
      size += item.action.size() + 48;
      if (item.escape) size += 2 * (item.escape->in.size() + item.escape->out.size()) + 64;
    }
  }
  std::string out;
  out.reserve(size + 256);
  out += "{\"kvctlTrace\":" + std::to_string(kTraceForm) + ",\"command\":";
  appendText(out, trace.command);
  out += ",\"calls\":[";
  for (size_t i = 0; i < trace.calls.size(); ++i) {
    const TracedCall& call = trace.calls[i];
    out += i ? ",\n{\"call\":" : "\n{\"call\":";
    appendText(out, call.call);
    out += ",\"result\":";
    appendText(out, call.result);
    out += ",\"system\":[";
    for (size_t k = 0; k < call.system.size(); ++k) {
      appendSystemCall(out, call.system[k], k > 0);
      if (call.system[k].escape) appendEscape(out, *call.system[k].escape);
      out += '}';
    }
    out += "]}";
  }
  out += "]}\n";
  return out;
}

json decodedCalls(const std::vector<TracedCall>& calls) {
  json out = json::array();
  for (const TracedCall& call : calls) {
    json system = json::array();
    for (const TracedSystemCall& item : call.system) {
      json j = {{"action", item.action}};
      if (item.parts) {
        j["function"] = item.parts->function;
        j["arguments"] = item.parts->arguments;
        j["result"] = item.parts->result;
        j["fault"] = item.parts->faulted;
      }
      if (item.escape) j["packet"] = decodeEscape(*item.escape);
      system.push_back(std::move(j));
    }
    out.push_back({{"call", call.call}, {"result", call.result}, {"system", std::move(system)}});
  }
  return out;
}

json decodedTraceFile(const std::string& text) {
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("calls")) return nullptr;
  if (!j.contains("kvctlTrace")) return j;
  try {
    if (j.at("kvctlTrace") != kTraceForm) return nullptr;
    return {{"command", textAt(j.at("command"))}, {"calls", decodedCalls(callsFrom(j.at("calls")))}};
  } catch (const json::exception&) {
    return nullptr;
  } catch (const Damaged&) {
    return nullptr;
  }
}

}  // namespace kvctl
