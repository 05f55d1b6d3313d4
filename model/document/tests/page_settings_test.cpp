// The document-wide settings the properties sheet writes: every setter in
// one change is one undo step that puts back exactly what was there, and
// redo brings the change again; the page cells follow the paper.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/document/mv_document.h"

namespace {

// Everything the setters touch, compared as one value.
struct Snapshot {
  std::int32_t paperKind, paperIndex, orientation, unit, angle;
  std::u16string customWidth, customHeight;
  CMVDocProps::ScaleState scale;
  double scaleCell, pageWidth, pageHeight;
  std::int16_t snap;
  MVDPoint shadow;
  std::uint8_t placing, background;
  std::int32_t method, scaling, fit, order, printerOrientation, preview;
  double zoom;
  std::int32_t legs;
  double distance, jump;
  std::u16string title, description;
  std::int32_t previewWidth;

  static Snapshot Of(CMVDocument& d) {
    const CMVDocProps& p = d.GetDocProps();
    return {p.GetPaperKind(), p.GetStandardPaperIndex(), p.GetOrientation(), p.GetMeasureUnit(), p.GetAngleUnit(),
            p.GetCustomWidthText(), p.GetCustomHeightText(), p.GetScaleState(), d.GetDrawingScale(), d.GetPageWidth(),
            d.GetPageHeight(), d.GetSnapSensitivity(), d.GetShadowOffset(), p.UsePlacing, p.PrintBackgroundSeparately,
            p.PlacementMethod, p.Type, p.FitToPages, p.Justification, p.PaperOrientation, p.GetPreviewMode(), p.Zoom,
            d.GetMaxNumOfLegs(), d.GetMinDistToShapes(), d.GetLineJumpSize(), d.GetTitle(), d.GetDescription(),
            p.GetPreviewPicture() ? p.GetPreviewPicture()->width : 0};
  }
  bool operator==(const Snapshot& o) const {
    return paperKind == o.paperKind && paperIndex == o.paperIndex && orientation == o.orientation && unit == o.unit &&
           angle == o.angle && customWidth == o.customWidth && customHeight == o.customHeight && scale == o.scale &&
           scaleCell == o.scaleCell && pageWidth == o.pageWidth && pageHeight == o.pageHeight && snap == o.snap &&
           shadow.x == o.shadow.x && shadow.y == o.shadow.y && placing == o.placing && background == o.background &&
           method == o.method && scaling == o.scaling && fit == o.fit && order == o.order &&
           printerOrientation == o.printerOrientation && preview == o.preview && zoom == o.zoom && legs == o.legs &&
           distance == o.distance && jump == o.jump && title == o.title && description == o.description &&
           previewWidth == o.previewWidth;
  }
};

std::unique_ptr<MVPreviewBitmap> Picture(int width) {
  auto picture = std::make_unique<MVPreviewBitmap>();
  picture->width = width;
  picture->height = 2;
  picture->pixels.assign(static_cast<std::size_t>(4 * width * 2), 0x80);
  return picture;
}

TEST(PageSettings, EverySetterInOneChangeIsOneUndoStepAndRedoBringsItBack) {
  CMVDocument doc;
  (void)doc.AddPage(u"Page-1");
  (void)doc.SetPreviewPicture(Picture(3), nullptr);
  const Snapshot before = Snapshot::Of(doc);

  doc.BeginChange(true);
  CMVUndoManager* undo = doc.GetRecordingUndo();
  EXPECT_TRUE(doc.SetTitle(u"Plant", true));
  EXPECT_TRUE(doc.SetDescription(u"Ground floor", true));
  EXPECT_TRUE(doc.SetMeasureUnit(8, undo));
  EXPECT_TRUE(doc.SetAngleUnit(CMVDocProps::kUnitRadians, undo));
  EXPECT_TRUE(doc.SetCustomPageSize(u"300 mm", u"200 mm", undo));
  EXPECT_TRUE(doc.SetPageOrientation(0, undo));
  EXPECT_TRUE(doc.SetCustomScale(u"1 mm", u"50 mm", undo));
  doc.SetSnapSensitivity(9, undo);
  EXPECT_TRUE(doc.SetShadowOffset(MVDPoint{20, -30}, undo));
  EXPECT_TRUE(doc.SetPlacingEnabled(1, undo));
  EXPECT_TRUE(doc.SetPlacementMethod(1, undo));
  EXPECT_TRUE(doc.SetPrintScaling(2, undo));
  EXPECT_TRUE(doc.SetPrintZoom(150.0, undo));
  EXPECT_TRUE(doc.SetFitToPages(4, undo));
  EXPECT_TRUE(doc.SetSheetOrder(7, undo));
  EXPECT_TRUE(doc.SetPrinterOrientation(0, undo));
  EXPECT_TRUE(doc.SetPrintBackgroundSeparately(1, undo));
  EXPECT_TRUE(doc.SetPreviewMode(CMVDocProps::kPreviewCustom, undo));
  EXPECT_TRUE(doc.SetPreviewPicture(Picture(5), undo));
  doc.SetMaxNumOfLegs(6, undo);
  doc.SetMinDistToShapes(40, undo);
  doc.SetLineJumpSize(25, undo);
  (void)doc.EndChange(false);
  const Snapshot after = Snapshot::Of(doc);

  EXPECT_EQ(after.unit, 8);
  EXPECT_EQ(after.paperKind, CMVDocProps::kPaperCustom);
  // Landscape: the page cells hold the size turned.
  EXPECT_DOUBLE_EQ(after.pageWidth, 2000);
  EXPECT_DOUBLE_EQ(after.pageHeight, 3000);
  EXPECT_DOUBLE_EQ(after.scaleCell, 50);
  EXPECT_EQ(after.scale.kind, CMVDocProps::kScaleCustom);
  EXPECT_EQ(doc.GetUndoManager().GetGroupCount(), 1);

  ASSERT_TRUE(doc.Undo());
  EXPECT_TRUE(Snapshot::Of(doc) == before);
  ASSERT_TRUE(doc.Redo());
  EXPECT_TRUE(Snapshot::Of(doc) == after);
  ASSERT_TRUE(doc.Undo());
  EXPECT_TRUE(Snapshot::Of(doc) == before);
}

TEST(PageSettings, UnchangedValuesRecordNothingExceptTheAngleUnitAndPrinterPaper) {
  CMVDocument doc;
  (void)doc.AddPage(u"Page-1");
  const CMVDocProps& props = doc.GetDocProps();
  struct Case {
    const char* name;
    std::function<void(CMVUndoManager*)> set;
    bool records;
  };
  const std::vector<Case> cases = {
      {"same standard paper", [&](CMVUndoManager* u) { doc.SetStandardPageSize(props.GetStandardPaperIndex(), u); }, false},
      {"same orientation", [&](CMVUndoManager* u) { doc.SetPageOrientation(props.GetOrientation(), u); }, false},
      {"same unit", [&](CMVUndoManager* u) { doc.SetMeasureUnit(props.GetMeasureUnit(), u); }, false},
      {"unit out of range", [&](CMVUndoManager* u) { doc.SetMeasureUnit(12, u); }, false},
      {"same title", [&](CMVUndoManager*) { doc.SetTitle(doc.GetTitle(), true); }, false},
      {"same print zoom", [&](CMVUndoManager* u) { doc.SetPrintZoom(props.Zoom, u); }, false},
      {"custom size that is no length", [&](CMVUndoManager* u) { doc.SetCustomPageSize(u"0", u"abc", u); }, false},
      {"same angle unit", [&](CMVUndoManager* u) { doc.SetAngleUnit(props.GetAngleUnit(), u); }, true},
      {"printer paper", [&](CMVUndoManager* u) { doc.UsePrinterPaperSize(u); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int groups = doc.GetUndoManager().GetGroupCount();
    doc.BeginChange(true);
    c.set(doc.GetRecordingUndo());
    (void)doc.EndChange(false);
    EXPECT_EQ(doc.GetUndoManager().GetGroupCount(), groups + (c.records ? 1 : 0));
  }
}

TEST(PageSettings, PageCellsFollowThePaperKind) {
  CMVDocument doc;
  (void)doc.AddPage(u"Page-1");
  ASSERT_TRUE(doc.SetStandardPageSize(6, nullptr));  // A3
  EXPECT_DOUBLE_EQ(doc.GetPageWidth(), 2970);
  EXPECT_DOUBLE_EQ(doc.GetPageHeight(), 4200);
  doc.SetPrinterPaperSize(2159, 2794);
  EXPECT_DOUBLE_EQ(doc.GetPageWidth(), 2970);  // not on printer paper: unchanged
  doc.GetDocProps().PaperOrientation = 0;
  ASSERT_TRUE(doc.UsePrinterPaperSize(nullptr));
  EXPECT_EQ(doc.GetDocProps().GetOrientation(), 0);
  EXPECT_DOUBLE_EQ(doc.GetPageWidth(), 2794);
  EXPECT_DOUBLE_EQ(doc.GetPageHeight(), 2159);
  // An empty drawing has no extent: the page keeps its size.
  ASSERT_TRUE(doc.FitPageToDrawing(nullptr));
  EXPECT_EQ(doc.GetDocProps().GetPaperKind(), CMVDocProps::kPaperDrawing);
  EXPECT_DOUBLE_EQ(doc.GetPageWidth(), 2794);
}

}  // namespace
