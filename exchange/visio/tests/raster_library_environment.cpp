// Drawings hold pictures, which the raster-image library decodes: every
// test of this program loads it from where it is built.
#include <gtest/gtest.h>

#include "core/util/raster_library.h"
#include "platform/base/utf16.h"

namespace {

class RasterLibraryEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { mv::SetRasterLibraryFolder(mv::Utf8ToUtf16(MV_RASTER_LIBRARY_DIR)); }
  void TearDown() override { mv::SetRasterLibraryFolder(u""); }
};

[[maybe_unused]] ::testing::Environment* const kRasterLibraryEnvironment =
    ::testing::AddGlobalTestEnvironment(new RasterLibraryEnvironment);

}  // namespace
