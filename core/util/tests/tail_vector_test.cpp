#include "core/util/tail_vector.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Texts = mv::TailVector<std::string>;

// Texts long enough to own heap storage: a value copied as bytes, dropped
// twice or never is caught by the sanitizer build.
std::string Text(unsigned n) { return "value number " + std::to_string(n) + " that does not fit in place"; }

void ExpectSame(const Texts& list, const std::vector<std::string>& reference) {
  ASSERT_EQ(list.size(), reference.size());
  for (std::size_t i = 0; i < reference.size(); ++i) EXPECT_EQ(list[i], reference[i]) << i;
}

// A list with lent room, as a formula lends its items theirs, put through
// random pushes, pops, insertions, erasures, assignments, copies and moves
// and checked against a std::vector after every step: values survive every
// passage from lent room to the list's own and into other lists, lent or not.
TEST(TailVector, AgreesWithAVector) {
  alignas(std::string) unsigned char room[3 * sizeof(std::string)];
  alignas(std::string) unsigned char otherRoom[2 * sizeof(std::string)];
  std::mt19937 random(5);
  for (int round = 0; round < 40; ++round) {
    Texts list;
    list.Lend(reinterpret_cast<std::string*>(room), 3);
    Texts other;
    if (round % 2 == 0) other.Lend(reinterpret_cast<std::string*>(otherRoom), 2);
    std::vector<std::string> reference;
    for (int step = 0; step < 60; ++step) {
      const unsigned action = random() % 13;
      if (action < 5) {
        list.push_back(Text(random() % 100));
        reference.push_back(list.back());
      } else if (action == 5 && !reference.empty()) {
        list.pop_back();
        reference.pop_back();
      } else if (action == 6 && !reference.empty()) {
        const std::size_t at = random() % reference.size();
        list.erase(list.begin() + at);
        reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(at));
      } else if (action == 7) {
        other = list;
        ExpectSame(other, reference);
      } else if (action == 8) {
        other = std::move(list);
        ExpectSame(other, reference);
        EXPECT_TRUE(list.empty());
        list = std::move(other);
      } else if (action == 9) {
        Texts copy(list);
        list.clear();
        list.swap(copy);
        EXPECT_TRUE(copy.empty());
      } else if (action == 10) {
        const std::vector<std::string> values = {Text(random() % 100), Text(random() % 100)};
        list.assign(values.begin(), values.end());
        reference = values;
      } else if (action == 11) {
        const std::size_t at = random() % (reference.size() + 1);
        std::string value = Text(random() % 100);
        reference.insert(reference.begin() + static_cast<std::ptrdiff_t>(at), value);
        EXPECT_EQ(*list.insert(list.begin() + at, std::move(value)), reference[at]);
      } else {
        list.resize(reference.size() / 2);
        reference.resize(reference.size() / 2);
      }
      ExpectSame(list, reference);
    }
  }
}

// The lent room holds the values until they outgrow it; then they move to
// the list's own storage, and the room is not written again.
TEST(TailVector, LentRoomServesUntilOutgrown) {
  alignas(std::string) unsigned char room[2 * sizeof(std::string)];
  auto* lent = reinterpret_cast<std::string*>(room);
  Texts list;
  list.Lend(lent, 2);
  list.push_back(Text(1));
  list.push_back(Text(2));
  EXPECT_TRUE(list.IsLent());
  EXPECT_EQ(list.data(), lent);
  EXPECT_EQ(list.capacity(), 2u);
  list.push_back(Text(3));
  EXPECT_FALSE(list.IsLent());
  EXPECT_NE(list.data(), lent);
  ExpectSame(list, {Text(1), Text(2), Text(3)});

  // Assigning what fits the lent room keeps a lent list there; moving a
  // list out of lent room leaves the room with its block.
  Texts fitting;
  fitting.Lend(lent, 2);
  Texts source;
  source.push_back(Text(4));
  fitting = std::move(source);
  EXPECT_EQ(fitting.data(), lent);
  Texts taken(std::move(fitting));
  EXPECT_NE(taken.data(), lent);
  ExpectSame(taken, {Text(4)});
  EXPECT_TRUE(fitting.empty());
  EXPECT_EQ(fitting.data(), lent);
}

}  // namespace
