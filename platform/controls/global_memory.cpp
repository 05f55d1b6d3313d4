// The block table behind HGLOBAL handles.
#include "platform/controls/global_memory.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace {

struct Block {
  std::vector<std::uint8_t> bytes;
  int locks = 0;
};

struct Table {
  std::mutex mutex;
  std::map<std::uintptr_t, std::unique_ptr<Block>> blocks;
  std::uintptr_t next = 1;
};

Table& TheTable() {
  static Table table;
  return table;
}

// Handles are counters spaced apart, so they never look like pointers to
// the bytes and never repeat.
constexpr std::uintptr_t kBase = 0x6D000000, kStep = 16;

Block* Find(Table& t, HGLOBAL h) {
  const auto v = reinterpret_cast<std::uintptr_t>(h);
  auto it = t.blocks.find(v);
  return it == t.blocks.end() ? nullptr : it->second.get();
}

}  // namespace

HGLOBAL GlobalAlloc(UINT, SIZE_T bytes) {
  if (bytes == 0) return nullptr;
  auto block = std::make_unique<Block>();
  try {
    block->bytes.assign(bytes, 0);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  const std::uintptr_t v = kBase + kStep * t.next++;
  t.blocks.emplace(v, std::move(block));
  return reinterpret_cast<HGLOBAL>(v);
}

LPVOID GlobalLock(HGLOBAL h) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  Block* b = Find(t, h);
  if (!b) return nullptr;
  ++b->locks;
  return b->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL h) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  Block* b = Find(t, h);
  if (!b || b->locks == 0) return FALSE;
  return --b->locks > 0;
}

SIZE_T GlobalSize(HGLOBAL h) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  Block* b = Find(t, h);
  return b ? b->bytes.size() : 0;
}

HGLOBAL GlobalFree(HGLOBAL h) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  return t.blocks.erase(reinterpret_cast<std::uintptr_t>(h)) ? nullptr : h;
}
