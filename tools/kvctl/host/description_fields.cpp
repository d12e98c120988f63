#include "description_fields.h"

#include <math.h>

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

}  // namespace

void Field::refuse(const std::string& what) const {
  throw BadField((path_.empty() ? "the whole file" : path_) + " " + what + " (it is " + value_.dump() + ")");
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
  bool aboveMinimum = !negative || (minimum < 0 && magnitude <= uint64_t(0) - uint64_t(minimum));
  bool belowMaximum = negative || (maximum >= 0 && magnitude <= uint64_t(maximum));
  if (!whole || !aboveMinimum || !belowMaximum) {
    refuse("must be a whole number from " + std::to_string(minimum) + " to " + std::to_string(maximum));
  }
  return negative ? int64_t(uint64_t(0) - magnitude) : int64_t(magnitude);
}

uint64_t Field::unsignedInteger(uint64_t maximum) const {
  bool negative = false;
  uint64_t magnitude = 0;
  if (!wholeValue(value_, &negative, &magnitude) || (negative && magnitude) || magnitude > maximum) {
    refuse("must be a whole number from 0 to " + numberText(false, maximum));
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
