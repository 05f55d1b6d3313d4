// CMVIDManager: hands out document-wide identifiers, one above the highest
// handed out so far, and lets readers claim the identifiers they meet.
// Identifiers are unsigned 32-bit numbers and 0 means none; a file may hold
// any of them, so the counter never wraps past the largest.
#pragma once

#include <cstdint>
#include <vector>

class CMVIDManager {
 public:
  // One above the highest identifier handed out or claimed. Once the highest
  // is the largest 32-bit number, a released identifier instead, and 0 (none)
  // when no identifier is left that was never handed out.
  std::uint32_t NewId();
  // The highest identifier handed out becomes `highest`; released
  // identifiers are forgotten.
  void SetHighestId(std::uint32_t highest);
  std::uint32_t GetHighestId() const { return m_highest; }
  // Marks `id` as taken: out of the released list, and the highest
  // identifier raised to it when it is above.
  void ClaimId(std::uint32_t id);
  // Records an identifier as no longer used by its holder.
  void ReleaseId(std::uint32_t id);
  bool IsReleased(std::uint32_t id) const;

 private:
  std::uint32_t m_highest = 0;
  std::vector<std::uint32_t> m_released;
};
