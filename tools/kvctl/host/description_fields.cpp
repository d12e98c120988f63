#include "description_fields.h"

#include <math.h>

#include <algorithm>
#include <set>

namespace kvctl {

using nlohmann::json;

namespace {

// The value as a whole number, when it is one.
bool wholeValue(const json& value, bool* negative, uint64_t* magnitude) {
  if (value.is_number_unsigned()) {
    *negative = false;
    *magnitude = value.get<uint64_t>();
    return true;
  }
  if (value.is_number_integer()) {
    int64_t v = value.get<int64_t>();
    *negative = v < 0;
    *magnitude = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    return true;
  }
  if (!value.is_number_float()) return false;
  double d = value.get<double>();
  if (!isfinite(d) || d != floor(d) || fabs(d) >= 18446744073709551616.0) return false;
  *negative = d < 0;
  *magnitude = static_cast<uint64_t>(fabs(d));
  return true;
}

std::string numberText(bool negative, uint64_t magnitude) {
  return (negative ? "-" : "") + std::to_string(magnitude);
}

// A value as the message shows it: cut, so that a huge text in the file
// does not make a huge line.
constexpr size_t kShownValueLimit = 60;

std::string shownValue(const json& value) {
  std::string text = value.dump(-1, ' ', false, json::error_handler_t::replace);
  if (text.size() <= kShownValueLimit) return text;
  return text.substr(0, kShownValueLimit) + "... (" + std::to_string(text.size()) + " characters)";
}

std::string rangeText(const std::string& minimum, const std::string& maximum) {
  if (minimum == maximum) return "must be " + minimum;
  return "must be a whole number from " + minimum + " to " + maximum;
}

}  // namespace

void Field::refuse(const std::string& what) const {
  throw BadField((path_.empty() ? "the whole file" : path_) + " " + what + " (it is " + shownValue(value_) + ")");
}

Field Field::operator[](const char* key) const {
  if (!value_.is_object()) refuse("must be an object");
  auto found = value_.find(key);
  std::string path = path_.empty() ? key : path_ + "." + key;
  if (found == value_.end()) throw BadField(path + " is missing");
  return Field(*found, path);
}

Field Field::operator[](size_t index) const {
  if (!value_.is_array()) refuse("must be a list");
  if (index >= value_.size()) throw BadField(path_ + "[" + std::to_string(index) + "] is missing");
  return Field(value_[index], path_ + "[" + std::to_string(index) + "]");
}

std::vector<Field> Field::items() const {
  if (!value_.is_array()) refuse("must be a list");
  std::vector<Field> all;
  for (size_t i = 0; i < value_.size(); ++i) all.push_back((*this)[i]);
  return all;
}

int64_t Field::integer(int64_t minimum, int64_t maximum) const {
  bool negative = false;
  uint64_t magnitude = 0;
  bool whole = wholeValue(value_, &negative, &magnitude);
  bool aboveMinimum = negative ? minimum < 0 && magnitude <= uint64_t(0) - uint64_t(minimum)
                               : minimum <= 0 || magnitude >= uint64_t(minimum);
  bool belowMaximum = negative || (maximum >= 0 && magnitude <= uint64_t(maximum));
  if (!whole || !aboveMinimum || !belowMaximum) {
    refuse(rangeText(std::to_string(minimum), std::to_string(maximum)));
  }
  return negative ? int64_t(uint64_t(0) - magnitude) : int64_t(magnitude);
}

uint64_t Field::unsignedInteger(uint64_t maximum) const {
  bool negative = false;
  uint64_t magnitude = 0;
  if (!wholeValue(value_, &negative, &magnitude) || (negative && magnitude) || magnitude > maximum) {
    refuse(rangeText("0", numberText(false, maximum)));
  }
  return magnitude;
}

bool Field::boolean() const {
  if (!value_.is_boolean()) refuse("must be true or false");
  return value_.get<bool>();
}

std::string Field::text() const {
  if (!value_.is_string()) refuse("must be a text in quotes");
  return value_.get<std::string>();
}

namespace {

// Where the parse is: the open objects and lists, each with the key or
// index of the element being read, so that a duplicate key can be named
// by its place ("displays[1].driver.type").
class KeyTracker {
 public:
  bool event(json::parse_event_t event, const json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        countElement();
        open_.push_back({event == json::parse_event_t::object_start, -1, {}, {}});
        break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end:
        if (!open_.empty()) open_.pop_back();
        break;
      case json::parse_event_t::key: {
        if (open_.empty()) break;
        Level& top = open_.back();
        top.key = parsed.get<std::string>();
        if (!top.keys.insert(top.key).second && duplicate_.empty()) duplicate_ = place();
        break;
      }
      case json::parse_event_t::value: countElement(); break;
    }
    return true;
  }
  const std::string& duplicate() const { return duplicate_; }

 private:
  struct Level {
    bool object;
    long index;
    std::string key;
    std::set<std::string> keys;
  };
  void countElement() {
    if (!open_.empty() && !open_.back().object) ++open_.back().index;
  }
  std::string place() const {
    std::string path;
    for (const Level& level : open_) {
      if (!level.object) path += "[" + std::to_string(level.index) + "]";
      else path += (path.empty() ? "" : ".") + level.key;
    }
    return path;
  }
  std::vector<Level> open_;
  std::string duplicate_;
};

// "line L, column C" of the byte at `offset` (columns count bytes from 1).
std::string placeOf(const std::string& text, size_t offset) {
  offset = std::min(offset, text.size());
  size_t line = 1, lineStart = 0;
  for (size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

}  // namespace

bool parseDescription(const std::string& text, json& parsed, std::string* error) {
  KeyTracker keys;
  try {
    parsed = json::parse(text, [&keys](int, json::parse_event_t event, json& value) { return keys.event(event, value); });
  } catch (const json::parse_error& e) {
    // The parser's position is one past the byte it stopped at.
    *error = ": " + placeOf(text, e.byte ? e.byte - 1 : 0) + ": not valid JSON";
    return false;
  } catch (const json::out_of_range&) {
    *error = ": holds a number out of range (larger than any field takes)";
    return false;
  }
  if (!keys.duplicate().empty()) {
    *error = ": " + keys.duplicate() + " is given twice";
    return false;
  }
  return true;
}

void keepUnknownKeys(const json& loaded, json& saved) {
  if (loaded.is_object() && saved.is_object()) {
    for (auto item = loaded.begin(); item != loaded.end(); ++item) {
      auto found = saved.find(item.key());
      if (found == saved.end()) {
        saved[item.key()] = item.value();
      } else {
        keepUnknownKeys(item.value(), *found);
      }
    }
  } else if (loaded.is_array() && saved.is_array() && loaded.size() == saved.size()) {
    for (size_t i = 0; i < loaded.size(); ++i) keepUnknownKeys(loaded[i], saved[i]);
  }
}

}  // namespace kvctl
