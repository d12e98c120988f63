// Where a scenario's checks go, so that one scenario runs under each test
// runner: GoogleTest on the host, the Wine tests' harness in a Windows
// program. Each check gets what was checked and where (the scenario's file
// and line) and answers whether it passed; a runner reports a failure with
// the step it belongs to.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace support {

class Expectations {
 public:
  virtual ~Expectations() = default;

  // The step of the scenario that the next checks belong to.
  virtual void step(const std::string& name) = 0;

  virtual bool check(bool passed, const std::string& what, const char* file, int line) = 0;
  virtual bool number(long long expected, long long actual, const std::string& what, const char* file,
                      int line) = 0;
  virtual bool text(const std::string& expected, const std::string& actual, const std::string& what,
                    const char* file, int line) = 0;
  virtual bool bytes(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual,
                     const std::string& what, const char* file, int line) = 0;
};

}  // namespace support
