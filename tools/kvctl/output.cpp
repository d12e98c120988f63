/*
 * Turns values into the text kvctl shows and carries it to standard output or standard error.
 * Tables and labelled lists only collect their rows at first and are measured when their text is
 * asked for, because a column's width depends on all its cells. Two pieces of state last for the
 * whole process: the form of the notes, and the first output error, which writeOut and
 * outputFailure share.
 */
#include "output.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "json_text.h"

namespace kvctl {

namespace {

// Needs a width for every cell but the last, no smaller than the cell itself, because the padding
// is an unsigned difference.
std::string line(const std::vector<std::string>& cells, const std::vector<size_t>& widths) {
  std::string out;
  for (size_t i = 0; i < cells.size(); ++i) {
    out += cells[i];
    if (i + 1 < cells.size()) out += std::string(widths[i] - cells[i].size() + 2, ' ');
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out + "\n";
}

}  // namespace

std::string Table::text() const {
  std::vector<size_t> widths(headings_.size(), 0);
  for (size_t i = 0; i < headings_.size(); ++i) widths[i] = headings_[i].size();
  for (const auto& row : rows_) {
    for (size_t i = 0; i < row.size() && i < widths.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  std::string out = line(headings_, widths);
  for (const auto& row : rows_) out += line(row, widths);
  return out;
}

std::string Facts::text() const {
  size_t width = 0;
  for (const auto& item : items_) width = std::max(width, item.first.size());
  std::string out;
  for (const auto& item : items_) {
    out += item.first + std::string(width - item.first.size() + 2, ' ') + item.second + "\n";
  }
  return out;
}

std::string modeText(unsigned long width, unsigned long height, unsigned long bitsPerPixel) {
  return std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(bitsPerPixel);
}

std::string sizeText(unsigned long width, unsigned long height) {
  return std::to_string(width) + "x" + std::to_string(height);
}

std::string rateText(long rate) {
  if (rate == 0) return "default";
  if (rate == -1) return "optimal";
  return std::to_string(rate) + " Hz";
}

std::string terminalText(const std::string& text) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    // A tab counts as a control character here and comes out as \x09; of the characters below 0x20
    // only the newline passes.
    if ((c < 0x20 && c != '\n') || c == 0x7f) {
      out += std::string("\\x") + digits[c >> 4] + digits[c & 15];
    } else if (c == 0xc2 && next >= 0x80 && next <= 0x9f) {
      out += std::string("\\u00") + digits[next >> 4] + digits[next & 15];
      ++i;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

namespace {

bool jsonNotes = false;

}  // namespace

void setJsonNotes(bool json) { jsonNotes = json; }

void note(const std::string& text) {
  if (jsonNotes) {
    fprintf(stderr, "%s\n", jsonText({{"note", text}}).c_str());
  } else {
    fprintf(stderr, "kvctl: note: %s\n", text.c_str());
  }
}

namespace {

int firstOutputError = 0;

void noteOutputError() {
  // The callers clear errno first, so a value found here is not left over from earlier work; EIO
  // stands in when no reason was given.
  if (!firstOutputError) firstOutputError = errno ? errno : EIO;
}

}  // namespace

void writeOut(const std::string& text) {
  errno = 0;
  if (fwrite(text.data(), 1, text.size(), stdout) != text.size()) noteOutputError();
}

std::string outputFailure() {
  errno = 0;
  // A write may get no further than stdio's buffer, so a full disk can show up first at this
  // flush. Call it after the last writeOut.
  if (fflush(stdout) != 0 || ferror(stdout)) noteOutputError();
  return firstOutputError ? strerror(firstOutputError) : "";
}

}  // namespace kvctl
