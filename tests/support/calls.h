// System calls counted by emulated function name, and the kinds they are
// grouped into for the tables of docs/syscalls.md and the benchmark.
#pragma once

#include <array>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

namespace budget {

class Calls {
 public:
  Calls() = default;
  Calls(std::initializer_list<std::pair<const std::string, int>> calls);
  Calls& add(const std::string& function, int count = 1);
  Calls operator+(const Calls& other) const;
  Calls& operator+=(const Calls& other) { return *this = *this + other; }
  Calls times(int n) const;
  int count(const std::string& function) const;
  const std::map<std::string, int>& byFunction() const { return counts_; }
  bool operator==(const Calls& other) const { return counts_ == other.counts_; }
  bool operator!=(const Calls& other) const { return !(*this == other); }

 private:
  std::map<std::string, int> counts_;
};

// The calls the trace recorded since the last clearTrace().
Calls tracedCalls();

// Kinds of calls, the columns of the table.
enum class Kind { CreateDC, DeleteDC, Escape, RegOpen, RegQuery, RegWrite, RegDelete, RegEnum, RegClose, ModeChange, Other };
const int kKindCount = 11;
const Kind kKinds[kKindCount] = {Kind::CreateDC, Kind::DeleteDC,  Kind::Escape,  Kind::RegOpen,
                                 Kind::RegQuery, Kind::RegWrite,  Kind::RegDelete, Kind::RegEnum,
                                 Kind::RegClose, Kind::ModeChange, Kind::Other};
using KindCounts = std::array<int, kKindCount>;

const char* kindLabel(Kind kind);
Kind kindOf(const std::string& function);
KindCounts countsByKind(const Calls& calls);

}  // namespace budget
