#include "core/segment_factory.h"

#include <new>

#include "core/mv_object.h"

namespace {

constexpr int kKinds[] = {1, 2, 4, 8, 16, 32};
constexpr int kKindCount = 6;

int SlotOf(int kind) {
  for (int i = 0; i < kKindCount; ++i) {
    if (kKinds[i] == kind) return i;
  }
  return -1;
}

mv::SegmentCreator g_creators[kKindCount] = {};

}  // namespace

bool mv::RegisterSegmentCreator(int kind, SegmentCreator creator) {
  const int slot = SlotOf(kind);
  if (slot < 0) return false;
  g_creators[slot] = creator;
  return true;
}

std::unique_ptr<CMVObject> CreateSegmentOfKind(std::int32_t kind) {
  const int lowByte = static_cast<int>(static_cast<std::uint32_t>(kind) & 0xFFu);
  const int slot = SlotOf(lowByte);
  if (slot < 0 || g_creators[slot] == nullptr) return nullptr;
  try {
    return g_creators[slot](lowByte);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
