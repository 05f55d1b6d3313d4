// Every shared sample drawing the program imports, exported as DXF and as
// Visio XML and the export imported again, shows what the page showed: the
// same shapes in the same places and colours, within a few pixels' wobble.
// Samples whose pages do not come back yet are listed with what differs;
// their pages are reported, and a listed sample that comes back whole fails
// so that the list shrinks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/tests/page_pictures.h"
#include "app/tests/shared_samples.h"
#include "exchange/dxf/dxf_export.h"
#include "exchange/dxf/dxf_import.h"
#include "exchange/visio/visio_export.h"
#include "exchange/visio/visio_import.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"

namespace {

namespace fs = std::filesystem;

using mv::apptest::PagePixels;

constexpr int kSide = 480;
// Share of the inked pixels that may differ: type drawn small wobbles.
constexpr double kTolerance = 0.05;

struct KnownDifference {
  const char* form;
  const char* sample;  // file name without extension
  int page;            // kEveryPage for the whole sample
  const char* what;
};
constexpr int kEveryPage = -1;

// What DXF cannot carry back, by what the format and its reader hold:
// a TEXT names its style, always "Standard", and is read back in Arial,
// without underline or other style; a gradient has no hatch of its own
// and is written as a solid fill of its first colour; line types and
// weights are read back as solid lines of width 0, which draw one pixel
// factor wide and all but vanish from the compared raster (bug46441's
// ellipse outline); arrowheads and other line ends are no geometry of the
// shape and are not written.
constexpr const char* kPresentationDxf =
    "text comes back in Arial without underlines; gradients come back as solid fills; outlines come back at the thinnest width";
constexpr const char* kVisioDxf = "text comes back in Arial; dashes, line weights and arrowheads are lost";
constexpr KnownDifference kKnownDifferences[] = {
    {"dxf", "pictures", 0, "raster pictures are not written"},
    {"dxf", "pictures", 1, "raster pictures are not written"},
    {"dxf", "54541_cropped_bitmap", kEveryPage, "raster pictures are not written"},
    {"dxf", "45537_Footer", kEveryPage, kPresentationDxf},
    {"dxf", "57272_corrupted_usereditatom", kEveryPage, kPresentationDxf},
    {"dxf", "SampleShow", kEveryPage, kPresentationDxf},
    {"dxf", "Single_Coloured_Page", kEveryPage, kPresentationDxf},
    {"dxf", "WithComments", kEveryPage, kPresentationDxf},
    {"dxf", "WithLinks", kEveryPage, kPresentationDxf},
    {"dxf", "WithMaster", kEveryPage, kPresentationDxf},
    {"dxf", "bug46441", kEveryPage, kPresentationDxf},
    {"dxf", "bug55902-mixedFontChineseCharacters", kEveryPage, kPresentationDxf},
    {"dxf", "bug58516", kEveryPage, kPresentationDxf},
    {"dxf", "bug61881", kEveryPage, kPresentationDxf},
    {"dxf", "bullets", kEveryPage, kPresentationDxf},
    {"dxf", "empty_textbox", kEveryPage, kPresentationDxf},
    {"dxf", "incorrect_slide_order", kEveryPage, kPresentationDxf},
    {"dxf", "master_text", kEveryPage, kPresentationDxf},
    {"dxf", "text-margins", kEveryPage, kPresentationDxf},
    {"dxf", "ApplyCustomStyleSheets_Out", kEveryPage, kVisioDxf},
    {"dxf", "ConnectSubShapes", kEveryPage, kVisioDxf},
    {"dxf", "EditDataConAndRefreshRecords_Out", kEveryPage, kVisioDxf},
    {"dxf", "ExportToXML_Out", kEveryPage, kVisioDxf},
    {"dxf", "Hyperlinks", kEveryPage, kVisioDxf},
    {"dxf", "VisioShapeProtection_Out", kEveryPage, kVisioDxf},
    {"dxf", "animation_tests", kEveryPage, kVisioDxf},
    {"dxf", "curve_tests", kEveryPage, kVisioDxf},
    {"dxf", "pattern_tests", kEveryPage, kVisioDxf},
    {"dxf", "render-test-vdx-from-svg", kEveryPage, kVisioDxf},
    {"dxf", "sample_btm_top", kEveryPage, kVisioDxf},
    {"dxf", "sample_left_right", kEveryPage, kVisioDxf},
    {"dxf", "seq_test", kEveryPage, kVisioDxf},
    {"dxf", "text_tests", kEveryPage, kVisioDxf},
    // A Char row carries no character set: read back, a character outside
    // the default one takes the machine's face for it, or none when no
    // installed face has it, and is drawn wider.
    {"vdx", "bug55902-mixedFontChineseCharacters", kEveryPage, "a line of two wide characters comes back broken in two"},
};

// The listed difference of the page, or of the whole sample for kEveryPage.
const KnownDifference* Known(const std::string& form, const fs::path& sample, int page) {
  for (const KnownDifference& known : kKnownDifferences)
    if (form == known.form && sample.stem().string() == known.sample &&
        (known.page == page || (known.page == kEveryPage && page != kEveryPage)))
      return &known;
  return nullptr;
}

// Ink: a pixel darker or more coloured than near-white paper. Outside the
// page lies the button face, which is not white either, so only the page
// rectangle is looked at.
bool Ink(const std::uint8_t* p) { return p[0] < 235 || p[1] < 235 || p[2] < 235; }

struct Box {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom excluded
  bool Empty() const { return right <= left || bottom <= top; }
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// The page's rectangle within the picture, less its blended edge: the page
// is centred, so it starts where the centre lines leave the button face.
Box PageArea(const PagePixels& picture) {
  const std::uint8_t* face = picture.At(0, 0);
  auto onPage = [&](int x, int y) {
    const std::uint8_t* p = picture.At(x, y);
    return p[0] != face[0] || p[1] != face[1] || p[2] != face[2];
  };
  auto first = [&](bool alongX, bool fromStart) {
    const int n = alongX ? picture.width : picture.height;
    for (int k = 0; k < n; ++k) {
      const int i = fromStart ? k : n - 1 - k;
      if (alongX ? onPage(i, picture.height / 2) : onPage(picture.width / 2, i)) return i;
    }
    return fromStart ? 0 : n - 1;
  };
  return Box{first(true, true) + 1, first(false, true) + 1, first(true, false), first(false, false)};
}

// Where ink lies within `area`.
Box InkBox(const PagePixels& picture, const Box& area) {
  Box box{area.right, area.bottom, area.left, area.top};
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (Ink(picture.At(x, y))) {
        box.left = std::min(box.left, x), box.right = std::max(box.right, x + 1);
        box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y + 1);
      }
  return box;
}

// The share of `expected`'s pixels in `from` that `actual` does not show
// within two pixels (at the place `to` maps them to) in about the same
// colour, counted both ways so that lost and added ink both count.
double Mismatch(const PagePixels& expected, const Box& from, const PagePixels& actual, const Box& to) {
  if (from.Empty() || to.Empty()) return from.Empty() && to.Empty() ? 0 : 1;
  auto near = [](const std::uint8_t* a, const std::uint8_t* b) {
    return std::abs(a[0] - b[0]) < 60 && std::abs(a[1] - b[1]) < 60 && std::abs(a[2] - b[2]) < 60;
  };
  auto seenNear = [&](const PagePixels& in, const Box& box, double fx, double fy, const std::uint8_t* colour) {
    const int x = box.left + static_cast<int>(fx * box.Width()), y = box.top + static_cast<int>(fy * box.Height());
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        const int px = std::clamp(x + dx, box.left, box.right - 1), py = std::clamp(y + dy, box.top, box.bottom - 1);
        if (near(in.At(px, py), colour)) return true;
      }
    return false;
  };
  long missed = 0, inked = 0;
  for (int pass = 0; pass < 2; ++pass) {
    const PagePixels& a = pass == 0 ? expected : actual;
    const PagePixels& b = pass == 0 ? actual : expected;
    const Box& boxA = pass == 0 ? from : to;
    const Box& boxB = pass == 0 ? to : from;
    for (int y = boxA.top; y < boxA.bottom; ++y)
      for (int x = boxA.left; x < boxA.right; ++x) {
        const std::uint8_t* p = a.At(x, y);
        if (!Ink(p)) continue;
        ++inked;
        const double fx = (x - boxA.left + 0.5) / boxA.Width(), fy = (y - boxA.top + 0.5) / boxA.Height();
        if (!seenNear(b, boxB, fx, fy, p)) ++missed;
      }
  }
  return inked == 0 ? 0 : static_cast<double>(missed) / static_cast<double>(inked);
}

// The size to draw the page at so that its inked part, drawn kSide pixels
// a side, is about kSide pixels across: a drawing small on its page is
// drawn larger, or a few pixels' wobble would be most of it.
int InkedSide(const PagePixels& picture) {
  const Box ink = InkBox(picture, PageArea(picture));
  const int across = std::max(ink.Width(), ink.Height());
  if (ink.Empty() || across * 2 > kSide) return kSide;
  return std::min(kSide * kSide / across, 8 * kSide);
}

// The page drawn so that its inked part is about kSide pixels across, and
// where that part lies.
Box InkedPart(CMVDocument& doc, CMVPage& page, PagePixels& picture) {
  picture = mv::apptest::RenderPage(doc, page, kSide);
  const int side = InkedSide(picture);
  if (side != kSide) picture = mv::apptest::RenderPage(doc, page, side);
  return InkBox(picture, PageArea(picture));
}

// The compared part of the picture as a PPM beside the test's output, for
// a look when it fails.
void Keep(const PagePixels& picture, const Box& part, const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << part.Width() << ' ' << part.Height() << "\n255\n";
  for (int y = part.top; y < part.bottom; ++y)
    for (int x = part.left; x < part.right; ++x) {
      const std::uint8_t* p = picture.At(x, y);
      out.put(static_cast<char>(p[2])).put(static_cast<char>(p[1])).put(static_cast<char>(p[0]));
    }
}

class SampleExportRoundTrip : public mv::apptest::SampleDocumentsTest {
 protected:

  void SetUp() override {
    samples = mv::apptest::SharedSamples();
    if (samples.empty() && std::getenv("CI")) FAIL() << "no shared samples beside the checkout";
    out = fs::path(MV_TEST_BINARY_DIR) / "sample_export_round_trip";
    fs::create_directories(out);
  }

  // Compares and, when the pictures differ, keeps both under `name`;
  // false when they differ.
  bool Shows(const PagePixels& expected, const Box& from, const PagePixels& actual, const Box& to,
             const std::string& name, const KnownDifference* known) {
    const double share = Mismatch(expected, from, actual, to);
    if (share <= kTolerance) return true;
    if (!from.Empty()) Keep(expected, from, out / (name + "-page.ppm"));
    if (!to.Empty()) Keep(actual, to, out / (name + "-read-back.ppm"));
    const std::string what = name + ": " + std::to_string(static_cast<int>(share * 100)) +
                             "% of the inked pixels differ; the pictures are kept in " + out.string();
    if (known == nullptr)
      ADD_FAILURE() << what;
    else
      std::cout << "known: " << what << " (" << known->what << ")\n";
    return false;
  }

  // Compares the page and says whether a difference listed for the whole
  // sample showed; a listed page that came back is taken off the list.
  bool Differs(const PagePixels& expected, const Box& from, const PagePixels& actual, const Box& to,
               const std::string& form, const fs::path& sample, int page) {
    const KnownDifference* known = Known(form, sample, page);
    const bool shows = Shows(expected, from, actual, to, form + "-" + sample.stem().string() + "-" +
                             std::to_string(page), known);
    if (shows && known != nullptr && known->page != kEveryPage)
      ADD_FAILURE() << "page " << page << " comes back as " << form << ": take it off the list";
    return !shows && known != nullptr && known->page == kEveryPage;
  }

  // A sample listed as a whole every page of which came back is taken off the list.
  static void ExpectStillDiffers(const std::string& form, const fs::path& sample, bool differs) {
    if (Known(form, sample, kEveryPage) != nullptr && !differs)
      ADD_FAILURE() << sample.stem().string() << " comes back whole as " << form << ": take it off the list";
  }

  std::vector<fs::path> samples;
  fs::path out;
};

// A DXF holds one page over its background page; read back, it is a
// picture of its own extents, so the inked parts of both are compared.
TEST_F(SampleExportRoundTrip, DxfShowsEveryPageAsItWas) {
  if (samples.empty()) GTEST_SKIP() << "no shared samples beside the checkout";
  for (const fs::path& sample : samples) {
    SCOPED_TRACE(sample.filename().string());
    CMVDocument imported;
    ASSERT_TRUE(mv::apptest::ImportSample(sample, imported).ok());
    bool differs = false;
    for (int p = 0; p < imported.GetPageCount(); ++p) {
      CMVPage& page = *imported.GetPageAt(p);
      if (page.IsBackgroundPage()) continue;
      const std::string name = sample.stem().string() + "-" + std::to_string(p);
      const std::string path = (out / (name + ".dxf")).string();
      const mv::Status written = mv::dxf::ExportDxfFile(imported, path, &page);
      ASSERT_TRUE(written.ok()) << written.error().message;
      CMVDocument back;
      const mv::Status read = mv::ImportDxfFile(path, back);
      ASSERT_TRUE(read.ok()) << name << ": " << read.error().message;
      ASSERT_EQ(back.GetPageCount(), 1) << name;
      PagePixels expected, actual;
      const Box from = InkedPart(imported, page, expected), to = InkedPart(back, *back.GetPageAt(0), actual);
      differs |= Differs(expected, from, actual, to, "dxf", sample, p);
    }
    ExpectStillDiffers("dxf", sample, differs);
  }
}

// A Visio drawing keeps the pages, their sizes and the places on them.
TEST_F(SampleExportRoundTrip, VisioXmlShowsEveryPageAsItWas) {
  if (samples.empty()) GTEST_SKIP() << "no shared samples beside the checkout";
  for (const fs::path& sample : samples) {
    SCOPED_TRACE(sample.filename().string());
    CMVDocument imported;
    ASSERT_TRUE(mv::apptest::ImportSample(sample, imported).ok());
    const std::string path = (out / (sample.stem().string() + ".vdx")).string();
    const mv::Status written = mv::ExportVisioFile(imported, path);
    ASSERT_TRUE(written.ok()) << written.error().message;
    CMVDocument back;
    const auto read = mv::ImportVisioFile(path, back);
    ASSERT_TRUE(read.ok()) << read.error().message;
    ASSERT_EQ(back.GetPageCount(), imported.GetPageCount());
    bool differs = false;
    for (int p = 0; p < imported.GetPageCount(); ++p) {
      // Both pages at the size that shows the imported page's ink large.
      PagePixels expected = mv::apptest::RenderPage(imported, *imported.GetPageAt(p), kSide);
      const int side = InkedSide(expected);
      if (side != kSide) expected = mv::apptest::RenderPage(imported, *imported.GetPageAt(p), side);
      const PagePixels actual = mv::apptest::RenderPage(back, *back.GetPageAt(p), side);
      const Box area = PageArea(expected);
      EXPECT_EQ(area.Width(), PageArea(actual).Width()) << "page " << p << " changed its size";
      differs |= Differs(expected, area, actual, PageArea(actual), "vdx", sample, p);
    }
    ExpectStillDiffers("vdx", sample, differs);
  }
}

}  // namespace
