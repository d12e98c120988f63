// Plain output: aligned tables and labelled lists that a person reads at a glance.
#pragma once

#include <string>
#include <vector>

namespace kvctl {

class Table {
 public:
  explicit Table(std::vector<std::string> headings) : headings_(std::move(headings)) {}
  void add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }
  bool empty() const { return rows_.empty(); }
  // Columns padded to their widest cell, two spaces apart, no trailing blanks.
  std::string text() const;

 private:
  std::vector<std::string> headings_;
  std::vector<std::vector<std::string>> rows_;
};

// "label  value" lines with the values aligned.
class Facts {
 public:
  void add(const std::string& label, const std::string& value) { items_.push_back({label, value}); }
  std::string text() const;

 private:
  std::vector<std::pair<std::string, std::string>> items_;
};

std::string modeText(unsigned long width, unsigned long height, unsigned long bitsPerPixel);
std::string sizeText(unsigned long width, unsigned long height);
// "75 Hz", "default" (0), "optimal" (-1).
std::string rateText(long rate);

// Text for a terminal: the control characters of `text` other than the line
// ends (C0, DEL, and C1 as UTF-8 writes them) shown as \xNN or \u00NN, so
// that a device string cannot set the terminal's title or move its cursor.
std::string terminalText(const std::string& text);

// A note on stderr: "kvctl: note: TEXT", or with --json (once
// setJsonNotes(true)) one JSON object {"note": TEXT}.
void setJsonNotes(bool json);
void note(const std::string& text);

// Standard output. Everything kvctl prints there goes through writeOut,
// which remembers the first write that failed; outputFailure flushes and
// gives the reason of the first failure ("No space left on device"), or the
// empty text when every byte reached its place.
void writeOut(const std::string& text);
std::string outputFailure();

}  // namespace kvctl
