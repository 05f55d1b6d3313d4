// Base giving an object a usage flag (1 in use, 0 not), e.g. palette entries
// and styles, so that saving can keep only what is used.
#pragma once

#include <cstdint>

class CMVUsageIndicator {
 public:
  std::int32_t GetUsage() const { return m_usage; }
  void SetUsage(std::int32_t usage) { m_usage = usage; }
  bool IsUsed() const { return m_usage != 0; }

 private:
  std::int32_t m_usage = 0;
};
