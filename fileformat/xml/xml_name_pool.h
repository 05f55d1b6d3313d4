// Element names of one parse, each kept once: a name comes back at one
// address for as long as the pool lives, as the library's dictionary hands
// them out, so that readers may look names up by address.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class CXmlNamePool {
 public:
  // The pool's terminated copy of `name`, made at the first request.
  const char* Intern(std::string_view name);

 private:
  struct Slot {
    const char* name = nullptr;  // null for a free slot
    std::uint32_t length = 0;
    std::uint32_t hash = 0;
  };
  void Grow();

  std::vector<Slot> m_slots = std::vector<Slot>(64);  // a power of two long, at most half full
  std::size_t m_used = 0;
  std::vector<std::unique_ptr<char[]>> m_names;  // the copies the slots point to
};
