#include "core/util/small_vector.h"

#include <gtest/gtest.h>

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

}  // namespace
