// A page saved in the native format and opened again draws as it did
// before: same pixels through the drawing context the exporters use, same
// cell values, geometry and extents on every object.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "core/dc/gdiplus_dc.h"
#include "core/dc/mv_tool.h"
#include "fileformat/binary/document_file.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/picture_classes.h"
#include "model/shapes/guide.h"
#include "model/text/text_object.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi_types.h"
#include "test_support.h"

namespace {

constexpr int kReopenDpi = 48;
constexpr int kReopenWidth = 420, kReopenHeight = 340;

class ReopenedPage : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterConnectorClasses();
    mv::RegisterGroupClasses();
    mv::RegisterPictureClasses();
    mv::RegisterGuideClasses();
  }

  CMVShape& Place(CMVPage& page, std::unique_ptr<CMVShape> shape) {
    shape->SetShadowPattern(nullptr, 0);
    return static_cast<CMVShape&>(doc.AddObject(std::move(shape), page, -1, nullptr));
  }

  CMVShape& Box(CMVPage& page, double x0, double y0, double x1, double y1, COLORREF fill, std::u16string_view label) {
    auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), x0, y0);
    shape->AddRectangleGeometry(x0, y0, x1, y1);
    CMVShape& box = Place(page, std::move(shape));
    box.SetFillPattern(nullptr, 1);
    box.SetFillRGB(nullptr, fill);
    box.SetLineRGB(nullptr, RGB(20, 40, 200));
    box.SetLineWeight(nullptr, 24);
    auto text = CMVText::CreateForPaint(box);
    text->SetTextString(label.data(), static_cast<std::int32_t>(label.size()));
    text->NormaliseFormatCounts(nullptr);
    CharFormatSet* run = text->GetCharacter(0);
    run->SetFont(doc.GetIndexDecoder().AddFont(u"DejaVu Sans"));
    run->SetSize(36);
    run->SetColor(MV_COLOR(kColorRgb));
    box.SetTextBlock(std::move(text));
    return box;
  }

  // Two filled boxes with text, an ellipse, a thick line and a path of an
  // arc and a spline, on the layer new objects go to.
  void Build() {
    CMVPage& page = doc.AddPage(u"Plan");
    (void)doc.AddLayer(nullptr);
    doc.BeginChange(false);
    (void)Box(page, 200, 200, 900, 700, RGB(230, 40, 40), u"North");
    (void)Box(page, 1100, 900, 1900, 1400, RGB(250, 200, 30), u"South");
    auto oval = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), 200, 900);
    oval->AddEllipseGeometry(200, 900, 900, 1500);
    CMVShape& ellipse = Place(page, std::move(oval));
    ellipse.SetFillPattern(nullptr, 1);
    ellipse.SetFillRGB(nullptr, RGB(30, 170, 60));
    auto made = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), 1100, 300);
    made->MakeLine({1100, 300}, {1900, 700});
    CMVShape& line = Place(page, std::move(made));
    line.SetLineWeight(nullptr, 30);
    line.SetLineRGB(nullptr, RGB(0, 0, 0));
    // An open path of a circular arc and a spline, in local units.
    auto path = CMVShape::CreateInRect(&page, static_cast<std::uint32_t>(doc.NewObjectId()), 1050, 1650, 1600, 200);
    (void)path->SetSectionStart(0, 0, 100);
    ASSERT_NE(path->AppendArcTo(500, 100, 250, 30), nullptr);
    ASSERT_NE(path->AppendSplineStart(800, 180, 900, 20), nullptr);
    ASSERT_NE(path->AppendSplineTo(1200, 20, 1100, 180), nullptr);
    ASSERT_NE(path->AppendSplineTo(1600, 100, 1400, 100), nullptr);
    CMVShape& curve = Place(page, std::move(path));
    curve.SetLineWeight(nullptr, 20);
    curve.SetLineRGB(nullptr, RGB(120, 0, 160));
    (void)doc.EndChange(false);
  }

  static std::vector<std::uint8_t> Render(CMVDocument& document) {
    std::uint8_t* bits = nullptr;
    HBITMAP bitmap = mv::CreateTopDownDib32(kReopenWidth, kReopenHeight, &bits);
    HDC device = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(device, bitmap);
    const RECT all{0, 0, kReopenWidth, kReopenHeight};
    ::FillSolidRect(device, &all, RGB(255, 255, 255));
    {
      CMVGdiPlusDC dc(&document.GetIndexDecoder(), device);
      CMVTool tool(kReopenDpi, kReopenDpi, nullptr);
      tool.SetScale(1, 1);
      tool.AttachDC(&dc);
      tool.SetVisibleRect(all, false);
      document.GetPageAt(0)->Draw(tool, false);
    }
    std::vector<std::uint8_t> pixels(bits, bits + static_cast<std::size_t>(4) * kReopenWidth * kReopenHeight);
    SelectObject(device, old);
    DeleteDC(device);
    DeleteObject(bitmap);
    return pixels;
  }

  static int Painted(const std::vector<std::uint8_t>& bgra) {
    int painted = 0;
    for (std::size_t i = 0; i < bgra.size(); i += 4) {
      if (bgra[i] != 255 || bgra[i + 1] != 255 || bgra[i + 2] != 255) ++painted;
    }
    return painted;
  }

  static int Differing(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int differing = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
      int diff = 0;
      for (std::size_t c = 0; c < 3; ++c) diff = std::max(diff, std::abs(int(a[i + c]) - int(b[i + c])));
      if (diff > 40) ++differing;
    }
    return differing;
  }

  CMVDocument doc;
};

TEST_F(ReopenedPage, DrawsAndMeasuresAsBeforeSaving) {
  Build();
  const std::vector<std::uint8_t> before = Render(doc);
  const int painted = Painted(before);
  ASSERT_GT(painted, kReopenWidth * kReopenHeight / 5) << "the fixture paints most of its page";

  const std::string path = mv::test::TempDir("reopened_page") + "/plan.mvd";
  ASSERT_TRUE(mv::SaveDocumentFile(doc, path).ok());
  auto opened = mv::OpenDocumentFile(path);
  ASSERT_TRUE(opened.ok()) << opened.error().message;
  CMVDocument& back = *opened.value();

  CMVPage& original = *doc.GetPageAt(0);
  CMVPage& reopened = *back.GetPageAt(0);
  ASSERT_EQ(reopened.GetPaintCount(), original.GetPaintCount());
  for (int i = 0; i < original.GetPaintCount(); ++i) {
    SCOPED_TRACE("object " + std::to_string(i));
    auto* was = dynamic_cast<CMVShape*>(original.GetPaintAt(i));
    auto* now = dynamic_cast<CMVShape*>(reopened.GetPaintAt(i));
    ASSERT_NE(was, nullptr);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->GetLayer(), was->GetLayer());
    EXPECT_TRUE(now->IsDrawable());
    // Row cells share their numbers: each is keyed by its number and its
    // place among the cells of that number.
    const auto keyed = [](CMVShape& shape) {
      std::map<std::pair<int, int>, std::pair<double, bool>> cells;
      std::map<int, int> seen;
      for (const auto& [cell, number] : shape.ListCells())
        cells[{number, seen[number]++}] = {cell->GetDouble(), cell->HasFormula()};
      return cells;
    };
    auto cellsNow = keyed(*now);
    for (const auto& [key, value] : keyed(*was)) {
      const auto found = cellsNow.find(key);
      if (found == cellsNow.end()) {
        ADD_FAILURE() << "cell " << key.first << " (" << key.second << ") missing after opening";
        continue;
      }
      EXPECT_DOUBLE_EQ(found->second.first, value.first) << "cell " << key.first << " (" << key.second << ")";
      EXPECT_EQ(found->second.second, value.second) << "formula of cell " << key.first << " (" << key.second << ")";
      cellsNow.erase(found);
    }
    EXPECT_TRUE(cellsNow.empty()) << cellsNow.size() << " cells more after opening";
    EXPECT_EQ(now->GetSectionCount(), was->GetSectionCount());
    for (int s = 0; s < std::min(was->GetSectionCount(), now->GetSectionCount()); ++s) {
      const CMVGeometrySection& a = *was->GetSection(s);
      const CMVGeometrySection& b = *now->GetSection(s);
      EXPECT_EQ(b.IsVisible(), a.IsVisible());
      EXPECT_EQ(b.IsFilled(), a.IsFilled());
      EXPECT_EQ(b.GetSegmentCount(), a.GetSegmentCount()) << "section " << s;
      if (b.GetSegmentCount() != a.GetSegmentCount()) continue;
      for (int r = 0; r < a.GetSegmentCount(); ++r) {
        const auto& pa = a.GetSegment(r)->GetPoints();
        const auto& pb = b.GetSegment(r)->GetPoints();
        ASSERT_EQ(pb.size(), pa.size()) << "section " << s << " row " << r;
        for (std::size_t k = 0; k < pa.size(); ++k) {
          EXPECT_NEAR(pb[k].x, pa[k].x, 1e-9) << "section " << s << " row " << r;
          EXPECT_NEAR(pb[k].y, pa[k].y, 1e-9) << "section " << s << " row " << r;
        }
      }
    }
    const MVDRect& ea = was->GetExtentRect();
    const MVDRect& eb = now->GetExtentRect();
    EXPECT_NEAR(eb.left, ea.left, 1e-9);
    EXPECT_NEAR(eb.top, ea.top, 1e-9);
    EXPECT_NEAR(eb.right, ea.right, 1e-9);
    EXPECT_NEAR(eb.bottom, ea.bottom, 1e-9);
  }

  const std::vector<std::uint8_t> after = Render(back);
  EXPECT_NEAR(Painted(after), painted, painted / 100);
  EXPECT_LT(Differing(before, after), kReopenWidth * kReopenHeight / 500);
}

}  // namespace
