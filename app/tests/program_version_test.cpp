#include "app/program_version.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

TEST(FormatVersionNumber, Cases) {
  struct Case {
    const char* name;
    std::int32_t number;
    const char* want;
  };
  const Case kCases[] = {
      {"build zero", 801000, "8.0.1"},
      {"build digits from first non-zero", 801100, "8.0.1.100"},
      {"single-digit build", 800005, "8.0.0.5"},
      {"program's own", kProgramVersion, "8.0.1"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatVersionNumber(c.number), c.want);
  }
}

}  // namespace
}  // namespace mv
