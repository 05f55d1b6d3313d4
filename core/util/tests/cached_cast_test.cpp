#include "core/util/cached_cast.h"

#include <gtest/gtest.h>

#include <new>

namespace {

struct Base {
  virtual ~Base() = default;
};
struct Side {
  virtual ~Side() = default;
  int mark = 7;
};
struct WithSide : Base, Side {};
struct Plain : Base {};

// The answer follows the object asked about, including another object of a
// different type made where a freed one was.
TEST(CachedCast, AnswersForTheObjectAtTheAddressNow) {
  WithSide a;
  Plain b;
  EXPECT_EQ(mv::CachedCast<Side>(static_cast<Base*>(&a)), static_cast<Side*>(&a));
  EXPECT_EQ(mv::CachedCast<Side>(static_cast<Base*>(&a)), static_cast<Side*>(&a));
  EXPECT_EQ(mv::CachedCast<Side>(static_cast<Base*>(&b)), nullptr);
  EXPECT_EQ(mv::CachedCast<Side>(static_cast<Base*>(nullptr)), nullptr);

  alignas(WithSide) unsigned char room[sizeof(WithSide) > sizeof(Plain) ? sizeof(WithSide) : sizeof(Plain)];
  Base* first = new (room) WithSide;
  Side* side = mv::CachedCast<Side>(first);
  ASSERT_NE(side, nullptr);
  EXPECT_EQ(side->mark, 7);
  first->~Base();
  Base* second = new (room) Plain;
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
  EXPECT_EQ(mv::CachedCast<Side>(second), nullptr);
  second->~Base();
}

}  // namespace
