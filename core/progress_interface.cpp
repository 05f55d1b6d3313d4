#include "core/progress_interface.h"

void CMVProgressInterface::BeginRange(std::int32_t items) {
  m_count = 0;
  m_start = m_current = GetPos();
  const double width = static_cast<double>(GetUpperLimit()) * m_share;
  m_end = m_start + static_cast<std::int32_t>(width);
  m_step = items != 0 ? width / items : 1.0;
}

void CMVProgressInterface::MoveTo(std::int32_t count) {
  m_count = count;
  const std::int32_t p = m_start + static_cast<std::int32_t>(count * m_step);
  if (p > m_current && p <= m_end) {
    SetPos(p);
    m_current = p;
  }
}

std::int32_t CMVProgressInterface::StepRange() {
  MoveTo(m_count + 1);
  return m_current;
}

void CMVProgressInterface::SetRangePos(std::int32_t item) { MoveTo(item); }

void CMVProgressInterface::EndRange() {
  if (m_end != m_current) {
    SetPos(m_end);
    m_current = m_end;
  }
}
