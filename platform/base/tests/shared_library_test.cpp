#include "platform/base/shared_library.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

TEST(SharedLibraryTest, BindsFunctionsAndDataByName) {
  auto library = SharedLibrary::Load(MV_TESTLIB_PATH);
  ASSERT_TRUE(library.ok()) << library.error().message;
  auto twice = (*library)->Function<int (*)(int)>("mv_testlib_twice");
  ASSERT_TRUE(twice.ok()) << twice.error().message;
  EXPECT_EQ((*twice)(21), 42);
  auto answer = (*library)->Symbol("mv_testlib_answer");
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(*static_cast<int*>(*answer), 42);
}

TEST(SharedLibraryTest, MissingLibraryNamesTheFile) {
  auto library = SharedLibrary::Load(MV_TEST_BINARY_DIR "/no-such-library.so");
  ASSERT_FALSE(library.ok());
  EXPECT_NE(library.error().message.find("no-such-library.so"), std::string::npos);
  EXPECT_FALSE(SharedLibrary::Load("").ok());
}

TEST(SharedLibraryTest, MissingSymbolNamesSymbolAndLibrary) {
  auto library = SharedLibrary::Load(MV_TESTLIB_PATH);
  ASSERT_TRUE(library.ok());
  auto missing = (*library)->Function<void (*)()>("mv_testlib_absent");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().message.find("mv_testlib_absent"), std::string::npos);
  EXPECT_NE(missing.error().message.find("mv_testlib"), std::string::npos);
}

}  // namespace
}  // namespace mv
