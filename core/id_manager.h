// CMVIDManager: hands out document-wide identifiers, one above the highest
// handed out so far, and lets readers claim the identifiers they meet.
#pragma once

#include <cstdint>
#include <vector>

class CMVIDManager {
 public:
  // One above the highest identifier handed out or claimed.
  std::int32_t NewId();
  // The highest identifier handed out becomes `highest`; released
  // identifiers are forgotten.
  void SetHighestId(std::int32_t highest);
  std::int32_t GetHighestId() const { return m_highest; }
  // Marks `id` as taken: out of the released list, and the highest
  // identifier raised to it when it is above.
  void ClaimId(std::int32_t id);
  // Records an identifier as no longer used by its holder.
  void ReleaseId(std::int32_t id);
  bool IsReleased(std::int32_t id) const;

 private:
  std::int32_t m_highest = 0;
  std::vector<std::int32_t> m_released;
};
