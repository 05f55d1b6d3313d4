// The XOR feedback of gestures: drawn once it shows, drawn again it is gone;
// and alignment segments, erased by the repaint after the one that drew them.
#include <gtest/gtest.h>

#include "core/dc/gdiplus_dc.h"
#include "model/geometry/mv_shape.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "view_fixture.h"

namespace viewtests {
namespace {

class EditFeedback : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    m_view->DisplayOptions().viewOptionFlags = 0;
    box = &Box(400, 400, 1200, 1000, RGB(250, 250, 250));
    m_view->RedrawAll();
  }
  int Count(COLORREF colour) {
    const ViewBuffer& scene = m_view->SceneBuffer();
    int n = 0;
    for (int y = 0; y < scene.size.cy; ++y)
      for (int x = 0; x < scene.size.cx; ++x) n += scene.Pixel(x, y) == colour;
    return n;
  }
  CMVShape* box = nullptr;
};

TEST_F(EditFeedback, XorFeedbackShowsAndErasesItself) {
  const std::vector<std::uint8_t> clean = SceneSnapshot();
  struct Case {
    const char* name;
    int toolMode;
    int mouseOperation;
    std::int32_t glueKind;  // 0: no glue target
  };
  const Case cases[] = {
      {"glue target: whole shape", kToolSmartConnector, 0, 8192},
      {"glue target: frame edge", kToolDirectConnector, 0, 4096},
      {"band rectangle", kToolSelect, 50, 0},
      {"rotation line to the centre", kToolRotate, 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_view->SetToolMode(c.toolMode);
    m_view->SetMouseOperation(c.mouseOperation);
    m_view->BeginPointerTrack(0, 0, 300, 300);
    m_view->MovePointerTrack(1300, 1300);
    m_view->m_wholeObjectRotation = true;
    m_view->m_rotationCentre = MVDPoint{800, 700};
    m_view->m_hitPrevious = ViewHitRecord{};
    if (c.glueKind != 0) {
      m_view->m_hitCurrent.object = box;
      m_view->m_hitCurrent.handle = SubItemRecord{c.glueKind, 2, 0, 0, 1};
    }
    CMVGdiPlusDC& scene = *m_view->SceneContext();
    auto draw = [&] {
      m_view->GetTool().AttachDC(&scene);
      m_view->DrawGlueFeedback(scene, true);
      m_view->DrawBandRectangle(scene);
      m_view->DrawRotationLines(scene);
      m_view->GetTool().AttachDC(nullptr);
    };
    draw();
    EXPECT_GT(CountDifferingOutside(clean, SceneSnapshot(), kClientWidth, RECT{0, 0, 0, 0}), 4);
    draw();
    EXPECT_EQ(CountDifferingOutside(clean, SceneSnapshot(), kClientWidth, RECT{0, 0, 0, 0}), 0);
    m_view->m_hitCurrent = ViewHitRecord{};
    m_view->SetMouseOperation(0);
  }
}

TEST_F(EditFeedback, NoGlueMarkerInConnectionPointModeOrForAnUnchangedTarget) {
  const std::vector<std::uint8_t> clean = SceneSnapshot();
  m_view->m_hitCurrent.object = box;
  m_view->m_hitCurrent.handle = SubItemRecord{8192, 0, 0, 0, 1};
  CMVGdiPlusDC& scene = *m_view->SceneContext();
  m_view->SetToolMode(kToolConnectionPoint);
  m_view->DrawGlueFeedback(scene, true);
  EXPECT_EQ(CountDifferingOutside(clean, SceneSnapshot(), kClientWidth, RECT{0, 0, 0, 0}), 0);
  m_view->SetToolMode(kToolSmartConnector);
  m_view->m_hitPrevious = m_view->m_hitCurrent;
  m_view->DrawGlueFeedback(scene, false);
  EXPECT_EQ(CountDifferingOutside(clean, SceneSnapshot(), kClientWidth, RECT{0, 0, 0, 0}), 0)
      << "the target did not change";
}

TEST_F(EditFeedback, AlignmentSegmentsAreErasedByTheNextRepaint) {
  const COLORREF shapeSegment = RGB(250, 100, 30);
  // The snapping code shows a segment where it invalidated.
  m_view->AlignmentSegments().push_back(AlignmentSegment{300, 1500, 1800, 1500, AlignmentSegment::kShape});
  m_view->GetTool().InvalidateQuad(MVQuad(MVDRect{300, 1480, 1800, 1520}));
  box->InvalidateArea(m_view->GetTool());
  m_view->RepaintChanged({box});
  EXPECT_EQ(Count(shapeSegment), 0) << "drawn over the composition, not into the scene";
  const ViewBuffer& composition = m_view->CompositionBuffer();
  const POINT on = Device({1000, 1500});
  EXPECT_EQ(composition.Pixel(on.x, on.y), shapeSegment);
  EXPECT_TRUE(m_view->AlignmentSegments().empty());
  EXPECT_FALSE(m_view->GetTool().m_invalid.IsEmpty()) << "its area waits for the next repaint";
  // The next repaint has only the box to redraw, and the segment goes too.
  box->InvalidateArea(m_view->GetTool());
  m_view->RepaintChanged({box});
  EXPECT_NE(composition.Pixel(on.x, on.y), shapeSegment);
  HDC window = ::GetDC(m_view->GetSafeHwnd());
  EXPECT_NE(::GetPixel(window, on.x, on.y), shapeSegment);
  ::ReleaseDC(m_view->GetSafeHwnd(), window);
}

}  // namespace
}  // namespace viewtests
