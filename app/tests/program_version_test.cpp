#include "app/program_version.h"

#include <gtest/gtest.h>

#include "fileformat/binary/version_number.h"

namespace mv {
namespace {

// The version the program shows is the one its files record as creator.
TEST(ProgramVersion, ShowsAsStoredInFiles) {
  EXPECT_EQ(GetProgramVersion(), kProgramVersion);
  EXPECT_EQ(FormatVersionNumber(GetProgramVersion()), u"8.0.1");
  EXPECT_EQ(ParseVersionNumber(u"8.0.1"), kProgramVersion);
}

}  // namespace
}  // namespace mv
