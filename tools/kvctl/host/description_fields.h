// Reading machine.json, a file people may edit by hand: every field is
// looked up with its place in the file ("displays[1].driver.state.viewport[0]")
// and checked for its type and range, so that a wrong value is refused with
// the field's name instead of being cut to fit.
#pragma once

#include <stdint.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace kvctl {

// Thrown for a missing or wrong field; the message names it.
struct BadField : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class Field {
 public:
  Field(const nlohmann::json& value, std::string path) : value_(value), path_(std::move(path)) {}

  Field operator[](const char* key) const;  // throws when missing
  Field operator[](size_t index) const;     // throws when missing
  Field operator[](int index) const { return (*this)[static_cast<size_t>(index)]; }
  bool isNull() const { return value_.is_null(); }
  bool has(const char* key) const { return value_.is_object() && value_.contains(key); }
  // The elements of a list.
  std::vector<Field> items() const;

  // A whole number within [minimum, maximum] (1024.0 is one, 1024.5 and "1024" are not).
  int64_t integer(int64_t minimum, int64_t maximum) const;
  uint64_t unsignedInteger(uint64_t maximum) const;
  uint32_t u32() const { return static_cast<uint32_t>(unsignedInteger(UINT32_MAX)); }
  uint8_t u8() const { return static_cast<uint8_t>(unsignedInteger(UINT8_MAX)); }
  int32_t i32() const { return static_cast<int32_t>(integer(INT32_MIN, INT32_MAX)); }
  bool boolean() const;
  std::string text() const;

  const std::string& path() const { return path_; }
  [[noreturn]] void refuse(const std::string& what) const;

 private:
  const nlohmann::json& value_;
  std::string path_;
};

// Parses the text of machine.json. A duplicate key is refused (which of the
// two was meant cannot be told), and so is a number beyond what a double
// holds. On failure `error` says what and where, to follow the file's name
// (": line 3, column 14: ...").
bool parseDescription(const std::string& text, nlohmann::json& parsed, std::string* error);

// Copies into `saved` every key of `loaded` that `saved` lacks, at every
// depth (objects by key, lists of equal length element by element): what
// kvctl does not know of a hand-edited file survives its saves.
void keepUnknownKeys(const nlohmann::json& loaded, nlohmann::json& saved);

}  // namespace kvctl
