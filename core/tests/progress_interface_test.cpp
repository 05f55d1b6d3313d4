#include "core/progress_interface.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class RecordingBar final : public CMVProgressInterface {
 public:
  explicit RecordingBar(std::int32_t upper) : m_upper(upper) {}
  void StepIt() override { ++m_pos; }
  std::int32_t GetPos() override { return m_pos; }
  void SetPos(std::int32_t position) override {
    m_pos = position;
    sets.push_back(position);
  }
  std::int32_t GetUpperLimit() override { return m_upper; }
  std::vector<std::int32_t> sets;

 private:
  std::int32_t m_pos = 0;
  std::int32_t m_upper;
};

TEST(ProgressInterfaceTest, StepsTruncateAndNeverRepeat) {
  RecordingBar bar(100);
  bar.BeginRange(3);
  EXPECT_EQ(bar.StepRange(), 33);
  EXPECT_EQ(bar.StepRange(), 66);
  EXPECT_EQ(bar.StepRange(), 100);
  bar.EndRange();  // already at the end: no further SetPos
  EXPECT_EQ(bar.sets, (std::vector<std::int32_t>{33, 66, 100}));

  RecordingBar fine(10);
  fine.BeginRange(40);  // 0.25 per item: only every fourth item moves
  for (int i = 0; i < 8; ++i) (void)fine.StepRange();
  EXPECT_EQ(fine.sets, (std::vector<std::int32_t>{1, 2}));
}

TEST(ProgressInterfaceTest, ChainedSharesAndZeroItems) {
  RecordingBar bar(100);
  bar.SetShare(0.7);
  bar.BeginRange(0);  // step 1.0: one unit per item up to the phase's end
  (void)bar.StepRange();
  (void)bar.StepRange();
  bar.SetRangePos(100);  // past the end: ignored
  bar.EndRange();
  EXPECT_EQ(bar.sets, (std::vector<std::int32_t>{1, 2, 70}));
  bar.SetShare(0.3);
  bar.BeginRange(2);
  bar.SetRangePos(1);
  bar.EndRange();
  EXPECT_EQ(bar.GetPos(), 100);
  EXPECT_EQ(bar.sets.back(), 100);
  EXPECT_EQ(bar.sets[bar.sets.size() - 2], 85);
}

}  // namespace
