#include "core/util/small_vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <utility>
#include <vector>

namespace {

using Pair = std::pair<int*, int*>;

// Random pushes, pops and clears checked against a std::vector after every
// step, with copies and moves taken along the way: the values survive every
// passage from the place inside the list to the heap and back to a fresh
// list, and a copy never shares room with its original.
TEST(SmallVector, AgreesWithAVector) {
  int objects[64];
  std::mt19937 random(11);
  mv::SmallVector<Pair, 2> list;
  std::vector<Pair> reference;
  for (int step = 0; step < 5000; ++step) {
    const unsigned action = random() % 10;
    if (action < 6) {
      const Pair value{&objects[random() % 64], &objects[random() % 64]};
      list.push_back(value);
      reference.push_back(value);
    } else if (action < 8 && !reference.empty()) {
      list.pop_back();
      reference.pop_back();
    } else if (action == 8) {
      mv::SmallVector<Pair, 2> copy = list;
      if (!copy.empty()) copy[0].first = nullptr;  // the original keeps its own values
      mv::SmallVector<Pair, 2> moved = std::move(copy);
      EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): moving empties the source
      list = moved;
      if (!reference.empty()) reference[0].first = nullptr;
    } else if (random() % 20 == 0) {
      list.clear();
      reference.clear();
    }
    ASSERT_EQ(list.size(), reference.size()) << "step " << step;
    ASSERT_TRUE(std::equal(list.begin(), list.end(), reference.begin())) << "step " << step;
  }
}

TEST(SmallVector, ReservedRoomTakesTheWholeList) {
  int a = 0, b = 0, c = 0;
  mv::SmallVector<int*, 2> list;
  list.push_back(&a);
  list.reserve(3);
  const int* const* room = list.data();
  list.push_back(&b);
  list.push_back(&c);
  EXPECT_EQ(list.data(), room) << "no move after the reservation";
  EXPECT_EQ(std::vector<int*>(list.begin(), list.end()), (std::vector<int*>{&a, &b, &c}));
  mv::SmallVector<int*, 2> other;
  other.push_back(&c);
  other = std::move(list);  // heap room handed over, the place inside given up
  EXPECT_EQ(other.size(), 3u);
  EXPECT_EQ(other.data(), room);
  EXPECT_EQ(other.back(), &c);
}

// Assigning replaces the whole list from any state: a list in place or on
// the heap takes a range or copies of one value, shorter or longer than
// its room, and keeps its values where they fit in the room it has.
TEST(SmallVector, AssignReplacesTheList) {
  int objects[4];
  const std::vector<int*> values{&objects[0], &objects[1], &objects[2], &objects[3]};
  struct Case {
    const char* label;
    std::size_t before;  // values pushed before the assignment
    std::size_t count;   // values assigned
    bool range;          // a range of `values`, else copies of values[3]
  };
  const Case cases[] = {
      {"empty list takes one value", 0, 1, true},
      {"one in place becomes none", 1, 0, true},
      {"one in place becomes three on the heap", 1, 3, true},
      {"three on the heap become one", 3, 1, true},
      {"copies into an empty list", 0, 1, false},
      {"copies past the place inside", 1, 4, false},
      {"copies into a shorter heap list", 4, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    mv::SmallVector<int*, 1> list;
    for (std::size_t i = 0; i < c.before; ++i) list.push_back(values[i]);
    const int* const* roomBefore = list.data();
    const bool fitted = c.count <= std::max<std::size_t>(c.before, 1);
    std::vector<int*> expected;
    if (c.range) {
      list.assign(values.data(), values.data() + c.count);
      expected.assign(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(c.count));
    } else {
      list.assign(c.count, values[3]);
      expected.assign(c.count, values[3]);
    }
    EXPECT_EQ(std::vector<int*>(list.begin(), list.end()), expected);
    if (fitted) {
      EXPECT_EQ(list.data(), roomBefore) << "the room the list had holds the values";
    }
    if (!expected.empty()) {
      EXPECT_EQ(list.front(), expected.front());
      EXPECT_EQ(list.back(), expected.back());
    }
  }
}

}  // namespace
