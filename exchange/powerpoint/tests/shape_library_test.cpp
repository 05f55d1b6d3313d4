// The import's shape library: the file the build writes holds one master
// per preset shape type in type order; an import with it makes the preset
// shapes as copies of their masters, opening it once; without it the show
// still opens, on built-in outlines, and the import says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "exchange/powerpoint/preset_shapes.h"
#include "exchange/powerpoint/shape_library.h"
#include "fileformat/binary/library_file.h"
#include "import_support.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_shape.h"
#include "ppt_builder.h"

namespace {

using namespace ppttest;

TEST(PresetShapeLibrary, MastersStandForTheSupportedTypesInOrder) {
  struct Case {
    std::uint32_t type;
    int master;
  };
  const Case cases[] = {{1, 1},    {13, 13},   {15, 14},   {32, 22}, {109, 97}, {200, 147}, {202, 148},
                        {0, 0},    {14, 0},    {75, 0},    {150, 0}, {201, 0},  {203, 0},   {204, -1}};
  for (const Case& c : cases) EXPECT_EQ(mv::ppt::LibraryMasterIndex(c.type), c.master) << c.type;
  for (int k = 1; k < mv::ppt::kLibraryMasterCount; ++k)
    EXPECT_EQ(mv::ppt::LibraryMasterIndex(mv::ppt::LibraryMasterType(k)), k);

  // The file the build wrote for the program's Data folder.
  CMVLibrary library;
  const mv::Status loaded = mv::LoadLibraryFile(library, MV_PPT_SHAPE_LIBRARY);
  ASSERT_TRUE(loaded.ok()) << loaded.error().message;
  ASSERT_EQ(library.GetMasterCount(), mv::ppt::kLibraryMasterCount);
  for (int k = 0; k < library.GetMasterCount(); ++k) ASSERT_NE(library.GetMasterAt(k)->GetShape(), nullptr) << k;
  EXPECT_EQ(library.GetMasterAt(4)->GetName(), u"Diamond");
  EXPECT_EQ(library.GetMasterAt(13)->GetName(), u"Right Arrow");
}

class ShapeLibraryImport : public ::testing::Test {
 protected:
  void TearDown() override {
    mv::SetPresentationLibraryOpener(nullptr);
    mv::SetPresentationLibraryPath(u"");
  }

  // Opens the library file as the program's library opening does.
  void UseLibrary(const std::u16string& path) {
    mv::SetPresentationLibraryPath(path);
    mv::SetPresentationLibraryOpener([this](const std::u16string& at) -> CMVLibrary* {
      ++openings;
      auto read = std::make_unique<CMVLibrary>();
      if (!mv::LoadLibraryFile(*read, mv::Utf16ToUtf8(at)).ok()) return nullptr;
      library = std::move(read);
      return library.get();
    });
  }

  // A slide of preset shapes, each with a one-letter text to find it by:
  // a diamond, a triangle, a star (no outline in the table) and an ellipse.
  static Bytes Show() {
    constexpr std::uint32_t kAnchorFlags = 0x200 | 0x800;
    const auto shape = [](std::uint16_t type, std::uint32_t spid, std::int16_t left, const char16_t* letter) {
      return Shape(type, spid, kAnchorFlags, ClientAnchor(100, left, static_cast<std::int16_t>(left + 800), 500), {},
                   TextBox(4, letter));
    };
    Slide slide;
    slide.shapes = Cat({shape(4, 10, 100, u"D"), shape(5, 11, 1000, u"T"), shape(12, 12, 2000, u"S"),
                        shape(3, 13, 3000, u"E")});
    return Presentation({}, {slide});
  }

  // The outline's corners as fractions of the shape's frame.
  static std::vector<std::pair<double, double>> Outline(CMVPaint* paint) {
    std::vector<std::pair<double, double>> out;
    auto* shape = dynamic_cast<CMVShape*>(paint);
    if (shape == nullptr || shape->GetSection(0) == nullptr) return out;
    std::vector<MVDPoint> points;
    (void)shape->GetSection(0)->AppendPagePoints(points, *shape);
    const double left = shape->GetPinX() - shape->GetWidth() / 2, top = shape->GetPinY() - shape->GetHeight() / 2;
    for (const MVDPoint& p : points) {
      const std::pair<double, double> f{std::round((p.x - left) / shape->GetWidth() * 100) / 100,
                                        std::round((p.y - top) / shape->GetHeight() * 100) / 100};
      if (std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
    }
    std::sort(out.begin(), out.end());
    return out;
  }

  std::unique_ptr<CMVLibrary> library;
  int openings = 0;
};

using Fractions = std::vector<std::pair<double, double>>;
const Fractions kDiamond = {{0, 0.5}, {0.5, 0}, {0.5, 1}, {1, 0.5}};
const Fractions kTriangle = {{0, 1}, {0.5, 0}, {1, 1}};
const Fractions kFrame = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};

TEST_F(ShapeLibraryImport, PresetShapesAreCopiesOfTheLibraryMasters) {
  UseLibrary(mv::Utf8ToUtf16(MV_PPT_SHAPE_LIBRARY));
  const Bytes show = Show();
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    CMVDocument doc;
    std::string warnings;
    ASSERT_TRUE(mv::ImportPresentationStreams(show, {}, doc, &warnings).ok());
    EXPECT_EQ(warnings, "");
    struct Expected {
      const char16_t* letter;
      const char16_t* master;
      const Fractions* outline;
    };
    const Expected expected[] = {{u"D", u"Diamond", &kDiamond},
                                 {u"T", u"Isosceles Triangle", &kTriangle},
                                 {u"S", u"Shape 12", &kFrame},
                                 {u"E", u"Ellipse", nullptr}};
    for (const Expected& e : expected) {
      CMVPaint* shape = FindText(doc, 0, e.letter);
      ASSERT_NE(shape, nullptr) << mv::Utf16ToUtf8(e.letter);
      EXPECT_EQ(shape->NameCell().GetText(), e.master);
      // In the frame of its anchor: 800 x 400 master units.
      EXPECT_NEAR(shape->GetWidth(), 800 * 0.4409722223064357, 0.5);
      EXPECT_NEAR(shape->GetHeight(), 400 * 0.4409722223064357, 0.5);
      if (e.outline != nullptr) {
        EXPECT_EQ(Outline(shape), *e.outline) << mv::Utf16ToUtf8(e.master);
      }
    }
  }
  EXPECT_EQ(openings, 1) << "opened once for the process";
}

// A master's copy inside a group lies in the group's frame, scaled as the
// group scales its members.
TEST_F(ShapeLibraryImport, CopiesInGroupsFollowTheGroupsScale) {
  UseLibrary(mv::Utf8ToUtf16(MV_PPT_SHAPE_LIBRARY));
  constexpr std::uint32_t kGroupFlags = 0x1 | 0x200, kChildFlags = 0x2 | 0x200 | 0x800;
  const Bytes group = Container(0xF003, {Shape(0, 10, kGroupFlags, Cat({Spgr(0, 0, 2000, 1000), ClientAnchor(0, 0, 1000, 500)})),
                                         Shape(4, 11, kChildFlags, ChildAnchor(1000, 0, 2000, 1000), {}, TextBox(4, u"G"))});
  Slide slide;
  slide.shapes = group;
  CMVDocument doc;
  ASSERT_EQ(ImportStreams(Presentation({}, {slide}), doc), "");
  CMVPaint* diamond = FindText(doc, 0, u"G");
  ASSERT_NE(diamond, nullptr);
  EXPECT_EQ(diamond->NameCell().GetText(), u"Diamond");
  constexpr double k = 0.4409722223064357;
  EXPECT_NEAR(diamond->GetWidth(), 500 * k, 0.5);
  EXPECT_NEAR(diamond->GetPinX(), 750 * k, 0.5) << "in the group's frame";
  EXPECT_EQ(Outline(diamond), kDiamond);
}

TEST_F(ShapeLibraryImport, AMissingLibraryIsReportedAndTheShowStillOpens) {
  UseLibrary(u"/no/such/folder/Data/PptObjsII.mvl");
  CMVDocument doc;
  std::string warnings;
  ASSERT_TRUE(mv::ImportPresentationStreams(Show(), {}, doc, &warnings).ok());
  EXPECT_NE(warnings.find("/no/such/folder/Data/PptObjsII.mvl could not be opened"), std::string::npos) << warnings;
  // The built-in outlines stand in.
  CMVPaint* diamond = FindText(doc, 0, u"D");
  ASSERT_NE(diamond, nullptr);
  EXPECT_EQ(Outline(diamond), kDiamond);
  EXPECT_EQ(diamond->NameCell().GetText(), u"");
  EXPECT_EQ(Outline(FindText(doc, 0, u"S")), kFrame);
}

}  // namespace
