// System calls by function and by kind.
#include "support/calls.h"

#include "emu/machine.h"

namespace budget {

// Tallies system calls in a map from function name to count, and folds such tallies into a fixed
// array with one slot per kind. A tally starts from a literal list or the machine's trace, or is
// added and scaled from others; add merges repeated names on the way. countsByKind then passes
// each name through kindOf, and kindLabel supplies the text for a kind.
Calls::Calls(std::initializer_list<std::pair<const std::string, int>> calls) {
  for (const auto& call : calls) add(call.first, call.second);
}

Calls& Calls::add(const std::string& function, int count) {
  // A zero count makes no entry. Equality compares the maps, so times(0) gives a tally equal to an
  // empty one.
  if (count != 0) counts_[function] += count;
  return *this;
}

Calls Calls::operator+(const Calls& other) const {
  Calls sum = *this;
  for (const auto& call : other.counts_) sum.add(call.first, call.second);
  return sum;
}

Calls Calls::times(int n) const {
  Calls product;
  for (const auto& call : counts_) product.add(call.first, call.second * n);
  return product;
}

int Calls::count(const std::string& function) const {
  // Unlike operator[], find adds no entry for a name that was not counted.
  auto it = counts_.find(function);
  return it == counts_.end() ? 0 : it->second;
}

Calls tracedCalls() {
  Calls calls;
  for (const auto& entry : emu::machine().trace()) calls.add(entry.function);
  return calls;
}

const char* kindLabel(Kind kind) {
  switch (kind) {
    case Kind::CreateDC: return "CreateDCA";
    case Kind::DeleteDC: return "DeleteDC";
    case Kind::Escape: return "ExtEscape";
    case Kind::RegOpen: return "reg open/create";
    case Kind::RegQuery: return "reg query";
    case Kind::RegWrite: return "reg write";
    case Kind::RegDelete: return "reg delete";
    case Kind::RegEnum: return "reg enum";
    case Kind::RegClose: return "reg close";
    case Kind::ModeChange: return "mode change";
    case Kind::Other: return "other";
  }
  return "?";
}

Kind kindOf(const std::string& function) {
  static const std::map<std::string, Kind> kinds = {
      {"CreateDCA", Kind::CreateDC},
      {"DeleteDC", Kind::DeleteDC},
      {"ExtEscape", Kind::Escape},
      {"RegOpenKeyA", Kind::RegOpen},
      {"RegOpenKeyExA", Kind::RegOpen},
      {"RegCreateKeyA", Kind::RegOpen},
      {"RegCreateKeyExA", Kind::RegOpen},
      {"RegQueryValueExA", Kind::RegQuery},
      {"RegSetValueExA", Kind::RegWrite},
      {"RegDeleteValueA", Kind::RegDelete},
      {"RegDeleteKeyA", Kind::RegDelete},
      {"RegEnumKeyA", Kind::RegEnum},
      {"RegEnumKeyExA", Kind::RegEnum},
      {"RegCloseKey", Kind::RegClose},
      {"ChangeDisplaySettingsA", Kind::ModeChange},
      {"ChangeDisplaySettingsExA", Kind::ModeChange},
  };
  // The match is exact, and a name without a row counts as Other instead of being dropped.
  auto it = kinds.find(function);
  return it == kinds.end() ? Kind::Other : it->second;
}

KindCounts countsByKind(const Calls& calls) {
  KindCounts counts{};
  // The enumerator is the array index, so a new kind needs kKindCount raised with it. Two
  // RegOpenKeyA and one RegCreateKeyExA both land in slot 3, which then holds 3.
  for (const auto& call : calls.byFunction()) counts[static_cast<int>(kindOf(call.first))] += call.second;
  return counts;
}

}  // namespace budget
