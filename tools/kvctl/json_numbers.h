// Numbers read from JSON files that people may have written by hand.
#pragma once

#include <math.h>

#include <nlohmann/json.hpp>

namespace kvctl {

// A whole number: 85 and 85.0 are, 85.5, "85" and true are not.
inline bool wholeNumber(const nlohmann::json& value) {
  if (value.is_number_integer()) return true;
  if (!value.is_number_float()) return false;
  double number = value.get<double>();
  return isfinite(number) && number == floor(number);
}

}  // namespace kvctl
