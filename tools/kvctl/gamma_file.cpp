/*
 * Makes gamma ramps from three exponents, reads them from JSON or CSV files, and writes them as
 * CSV, JSON or an SVG plot. A file passes through readRampFile, which picks the format from the
 * content and hands the text to the matching parser; each parser accepts exactly 256 whole levels
 * from 0 to 255 per channel. Failures come back as false with a reason, and readRampFile puts the
 * path in front. The ramp may be partly overwritten by then, so it is to be used only after true.
 */
#include "gamma_file.h"

#include <ctype.h>
#include <math.h>

#include <sstream>

#include "file_system.h"

namespace kvctl {

namespace {

// Expects a gamma above 0. Input 0 stays 0 and 255 stays 255; between them a larger gamma
// brightens: with gamma 2, input 64 gives the square root of 64/255, about 0.501, times 255, which
// rounds to 128.
void fillChannel(std::array<BYTE, KVHAL_GAMMA_ENTRIES>& channel, double gamma) {
  for (int i = 0; i < KVHAL_GAMMA_ENTRIES; ++i) {
    double level = pow(i / 255.0, 1.0 / gamma) * 255.0;
    // Clamped before the cast, because a value outside 0 to 255 would not fit a BYTE.
    channel[i] = static_cast<BYTE>(lround(level < 0 ? 0 : level > 255 ? 255 : level));
  }
}

bool channelFromJson(const nlohmann::json& values, std::array<BYTE, KVHAL_GAMMA_ENTRIES>& channel,
                     const std::string& name, std::string* error) {
  if (!values.is_array() || values.size() != KVHAL_GAMMA_ENTRIES) {
    *error = "\"" + name + "\" must be an array of 256 values";
    return false;
  }
  for (size_t i = 0; i < values.size(); ++i) {
    // 12 and 12.0 are the same level; 12.5 is none.
    double level = values[i].is_number() ? values[i].get<double>() : -1;
    // Anything that is not a number arrives here as -1 and fails the range test. The test is
    // written as a negated range so that a NaN fails too.
    if (!(level >= 0 && level <= 255) || floor(level) != level) {
      *error = "\"" + name + "\" entry " + std::to_string(i) + " is not a whole number from 0 to 255";
      return false;
    }
    channel[i] = static_cast<BYTE>(level);
  }
  return true;
}

// The one header line a ramp file may start with: "red,green,blue".
bool isCsvHeader(const std::string& line) {
  // Blanks and case are ignored, so "Red, Green, Blue" matches, also with the carriage return that
  // getline leaves on a line from a Windows file.
  std::string words;
  for (char c : line) {
    if (c != ' ' && c != '\t' && c != '\r') words += static_cast<char>(tolower(static_cast<unsigned char>(c)));
  }
  return words == "red,green,blue";
}

// Works through the input one character at a time, so the ampersand of an entity just added is not
// escaped again: "R&D" becomes "R&amp;D".
std::string xmlText(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

bool parseLevel(const std::string& cell, BYTE& value) {
  size_t begin = cell.find_first_not_of(" \t\r"), end = cell.find_last_not_of(" \t\r");
  if (begin == std::string::npos) return false;
  std::string digits = cell.substr(begin, end - begin + 1);
  // At most three digits and nothing else, so stoi below can neither throw nor overflow. "007" is
  // read as 7; "+5", "1.0" and "1000" are refused.
  if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos) return false;
  int number = std::stoi(digits);
  if (number > 255) return false;
  value = static_cast<BYTE>(number);
  return true;
}

}  // namespace

GammaRamp rampFromGamma(double red, double green, double blue) {
  GammaRamp ramp;
  fillChannel(ramp.red, red);
  fillChannel(ramp.green, green);
  fillChannel(ramp.blue, blue);
  return ramp;
}

// With gamma 1 the power changes nothing, and rounding gives back each input level as its own
// output.
GammaRamp identityRamp() { return rampFromGamma(1.0, 1.0, 1.0); }

// One header and 256 rows, in the form that rampFromCsv reads back.
std::string rampToCsv(const GammaRamp& ramp) {
  std::string csv = "red,green,blue\n";
  for (int i = 0; i < KVHAL_GAMMA_ENTRIES; ++i) {
    csv += std::to_string(ramp.red[i]) + "," + std::to_string(ramp.green[i]) + "," + std::to_string(ramp.blue[i]) + "\n";
  }
  return csv;
}

nlohmann::json rampToJson(const GammaRamp& ramp) {
  return {{"red", ramp.red}, {"green", ramp.green}, {"blue", ramp.blue}};
}

bool rampFromJson(const nlohmann::json& json, GammaRamp& ramp, std::string* error) {
  // What `kvctl --json gamma` writes: the ramp under "ramp".
  if (json.is_object() && json.contains("ramp") && !json.contains("red")) {
    if (json["ramp"].is_null()) {
      *error = "its \"ramp\" is null (the driver did not answer when it was written)";
      return false;
    }
    // Unwraps one level and starts again. An object that has "red" beside "ramp" does not come
    // here; it is read as a ramp itself.
    return rampFromJson(json["ramp"], ramp, error);
  }
  if (json.is_object()) {
    // All three names are checked before any is read, because operator[] on a const json object
    // must not be given a missing key.
    for (const char* name : {"red", "green", "blue"}) {
      if (!json.contains(name)) {
        *error = std::string("the ramp has no \"") + name + "\" array";
        return false;
      }
    }
    return channelFromJson(json["red"], ramp.red, "red", error) &&
           channelFromJson(json["green"], ramp.green, "green", error) &&
           channelFromJson(json["blue"], ramp.blue, "blue", error);
  }
  if (json.is_array() && json.size() == KVHAL_GAMMA_ENTRIES) {
    // The triples are turned into three channel arrays so that the same level check serves both
    // shapes. A bad third value in triple 5 is thus reported as "blue" entry 5.
    nlohmann::json red, green, blue;
    for (size_t i = 0; i < json.size(); ++i) {
      if (!json[i].is_array() || json[i].size() != 3) {
        *error = "entry " + std::to_string(i) + " is not a [red, green, blue] triple";
        return false;
      }
      red.push_back(json[i][0]);
      green.push_back(json[i][1]);
      blue.push_back(json[i][2]);
    }
    return channelFromJson(red, ramp.red, "red", error) && channelFromJson(green, ramp.green, "green", error) &&
           channelFromJson(blue, ramp.blue, "blue", error);
  }
  *error = "a ramp is {\"red\": [...], \"green\": [...], \"blue\": [...]} or 256 [red, green, blue] triples";
  return false;
}

bool rampFromCsv(const std::string& text, GammaRamp& ramp, std::string* error) {
  std::istringstream lines(text);
  std::string line;
  int level = 0, lineNumber = 0;
  while (std::getline(lines, line)) {
    ++lineNumber;
    // The blank test has to come first: it guarantees that the second search finds a character to
    // index.
    if (line.find_first_not_of(" \t\r") == std::string::npos || line[line.find_first_not_of(" \t")] == '#') continue;
    // A header is accepted only before the first data row; later it fails as a bad row.
    if (level == 0 && isCsvHeader(line)) continue;
    std::vector<std::string> cells;
    std::stringstream row(line);
    std::string cell;
    while (std::getline(row, cell, ',')) cells.push_back(cell);
    BYTE r, g, b;
    if (cells.size() != 3 || !parseLevel(cells[0], r) || !parseLevel(cells[1], g) || !parseLevel(cells[2], b)) {
      *error = "line " + std::to_string(lineNumber) + ": expected red,green,blue as whole numbers from 0 to 255";
      return false;
    }
    // Tested before storing, since index 256 would lie past the end of the arrays. Blank lines and
    // comments after the last row are still fine.
    if (level == KVHAL_GAMMA_ENTRIES) {
      *error = "line " + std::to_string(lineNumber) + ": more than 256 rows";
      return false;
    }
    ramp.red[level] = r;
    ramp.green[level] = g;
    ramp.blue[level] = b;
    ++level;
  }
  if (level != KVHAL_GAMMA_ENTRIES) {
    *error = "the file has " + std::to_string(level) + " rows; a ramp needs 256";
    return false;
  }
  return true;
}

bool readRampFile(const std::string& path, GammaRamp& ramp, std::string* error) {
  std::string text, reason;
  files::Kind kind = files::kind(path, &reason);
  // These two kinds get their own wording; for Unknown the reason that files::kind gave is kept.
  if (kind == files::Kind::Folder) reason = "it is a folder";
  if (kind == files::Kind::Missing) reason = "no such file";
  if (kind != files::Kind::File || !files::readFile(path, text, &reason)) {
    *error = "cannot read the ramp file " + path + " (" + reason + ")";
    return false;
  }
  // Removed before the format is chosen, as the mark would otherwise hide an opening brace or the
  // CSV header.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);  // a UTF-8 byte-order mark
  size_t first = text.find_first_not_of(" \t\r\n");
  std::string why;
  bool ok;
  // The first visible character decides, not the file's extension. An empty file goes to the CSV
  // parser and is reported as having 0 rows.
  if (first != std::string::npos && (text[first] == '{' || text[first] == '[')) {
    // With exceptions turned off, a syntax error yields a discarded value, which is tested next.
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (json.is_discarded()) {
      why = "not valid JSON";
      ok = false;
    } else {
      ok = rampFromJson(json, ramp, &why);
    }
  } else {
    ok = rampFromCsv(text, ramp, &why);
  }
  if (!ok) *error = path + ": " + why;
  return ok;
}

std::string rampSvg(const GammaRamp& ramp, const std::string& title) {
  // The frame is 512 wide for 256 levels, so one level is 2 units; with the margins the picture is
  // 592 on each side.
  const int margin = 40, size = 512;
  std::ostringstream svg;
  svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << size + 2 * margin << "\" height=\""
      << size + 2 * margin << "\" viewBox=\"0 0 " << size + 2 * margin << " " << size + 2 * margin << "\">\n";
  svg << "  <title>" << xmlText(title) << "</title>\n";
  svg << "  <text x=\"" << margin + size / 2 << "\" y=\"" << margin - 14 << "\" font-size=\"14\" text-anchor=\"middle\">"
      << xmlText(title) << "</text>\n";
  svg << "  <rect x=\"" << margin << "\" y=\"" << margin << "\" width=\"" << size << "\" height=\"" << size
      << "\" fill=\"white\" stroke=\"black\"/>\n";
  for (int tick = 0; tick <= 256; tick += 64) {
    // SVG's y grows downward, so levels are subtracted from the bottom edge: tick 64 lies at x 168
    // and y 424.
    int x = margin + tick * 2, y = margin + size - tick * 2;
    // The last tick sits on the frame's edge at 256 but is labelled with the highest level, 255.
    int label = tick == 256 ? 255 : tick;
    svg << "  <text x=\"" << x << "\" y=\"" << margin + size + 16 << "\" font-size=\"11\" text-anchor=\"middle\">"
        << label << "</text>\n";
    svg << "  <text x=\"" << margin - 6 << "\" y=\"" << y + 4 << "\" font-size=\"11\" text-anchor=\"end\">" << label
        << "</text>\n";
  }
  svg << "  <text x=\"" << margin + size / 2 << "\" y=\"" << margin + size + 34
      << "\" font-size=\"12\" text-anchor=\"middle\">input level</text>\n";
  // Rotated about its own anchor point, so the label turns in place beside the frame.
  svg << "  <text x=\"" << 12 << "\" y=\"" << margin + size / 2 << "\" font-size=\"12\" text-anchor=\"middle\" "
      << "transform=\"rotate(-90 12 " << margin + size / 2 << ")\">output level</text>\n";
  struct Curve {
    const char* name;
    const char* colour;
    const std::array<BYTE, KVHAL_GAMMA_ENTRIES>* values;
  } curves[] = {{"red", "#d00000", &ramp.red}, {"green", "#00a000", &ramp.green}, {"blue", "#0000d0", &ramp.blue}};
  for (const Curve& curve : curves) {
    svg << "  <polyline id=\"" << curve.name << "\" fill=\"none\" stroke=\"" << curve.colour
        << "\" stroke-width=\"1.5\" points=\"";
    for (int i = 0; i < KVHAL_GAMMA_ENTRIES; ++i) {
      // Input and output 255 land at 550,42, which is 2 units inside the frame's right and top
      // edges.
      svg << (i ? " " : "") << margin + i * 2 << "," << margin + size - (*curve.values)[i] * 2;
    }
    svg << "\"/>\n";
  }
  // The legend, top left inside the frame.
  int row = 0;
  for (const Curve& curve : curves) {
    // The text baselines come out at 58, 74 and 90; each sample line is drawn 4 units higher, near
    // the middle of the letters.
    int y = margin + 18 + row++ * 16;
    svg << "  <line x1=\"" << margin + 10 << "\" y1=\"" << y - 4 << "\" x2=\"" << margin + 30 << "\" y2=\"" << y - 4
        << "\" stroke=\"" << curve.colour << "\" stroke-width=\"2\"/>\n";
    svg << "  <text x=\"" << margin + 36 << "\" y=\"" << y << "\" font-size=\"12\">" << curve.name << "</text>\n";
  }
  svg << "</svg>\n";
  return svg.str();
}

}  // namespace kvctl
