// A drawing holds boxes, connectors, texts and geometry rows by the hundred
// thousand; each class is packed to fit a malloc chunk, and a member added
// without room should show here before it shows in a memory profile.
#include <gtest/gtest.h>

#include <cstddef>

#include "model/connectors/smart_connector.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/line_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"

namespace {

// The chunk glibc's malloc hands out for a request: the request and its
// 8-byte header rounded up to 16, 32 at least.
constexpr std::size_t MallocChunk(std::size_t request) {
  const std::size_t chunk = (request + 8 + 15) / 16 * 16;
  return chunk < 32 ? 32 : chunk;
}

// The class's objects take no more than `chunk` bytes of the heap each.
void ExpectChunk(const char* name, std::size_t size, std::size_t chunk) {
  EXPECT_LE(MallocChunk(size), chunk) << name << " is " << size << " bytes";
}

TEST(ObjectSizes, EachHeldObjectStaysInItsChunk) {
  ExpectChunk("CMVShape", sizeof(CMVShape), 752);
  ExpectChunk("CMVSmartConnector", sizeof(CMVSmartConnector), 768);
  ExpectChunk("CMVText", sizeof(CMVText), 544);
  ExpectChunk("CMVLineSegment", sizeof(CMVLineSegment), 128);
  ExpectChunk("CMVStartSegment", sizeof(CMVStartSegment), 112);
  ExpectChunk("CMVGeometrySection", sizeof(CMVGeometrySection), 80);
}

}  // namespace
