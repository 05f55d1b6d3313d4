// CMVProgressInterface: the abstract progress sink of long operations. The
// sink implements the four bar operations; the sub-range mechanism on top
// lets a phase reserve a share of the bar, announce its item count and count
// items, moving the bar only forward and never past the phase's end.
#pragma once

#include <cstdint>

class CMVProgressInterface {
 public:
  virtual ~CMVProgressInterface() = default;

  virtual void StepIt() = 0;
  virtual std::int32_t GetPos() = 0;
  virtual void SetPos(std::int32_t position) = 0;
  virtual std::int32_t GetUpperLimit() = 0;

  // Starts a phase of `items` items over `share` of the bar's upper limit.
  void BeginRange(std::int32_t items);
  // Counts one item; returns the current position.
  std::int32_t StepRange();
  void SetRangePos(std::int32_t item);
  // Moves the bar to the phase's end when it is not there yet.
  void EndRange();

  double GetShare() const { return m_share; }
  void SetShare(double share) { m_share = share; }

 private:
  void MoveTo(std::int32_t count);

  double m_share = 1.0;      // fraction of the upper limit the next phase covers
  std::int32_t m_current = 0;  // last position set through the range operations
  std::int32_t m_start = 0;    // bar position at the phase's start
  std::int32_t m_end = 0;      // bar position at the phase's end
  std::int32_t m_count = 0;    // items counted in the phase
  double m_step = 1.0;       // bar units per item
};
