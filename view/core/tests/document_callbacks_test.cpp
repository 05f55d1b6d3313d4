// The drawing document's requests to its views reach the drawing view: the
// page shown, and repainting what changed or everything.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "docwindows/mavel_doc.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "view/core/view_extension.h"
#include "view_fixture.h"

namespace viewtests {
namespace {

class DocumentCallbacks : public ViewFixture {
 protected:
  // Blackens a device rectangle of the scene buffer, as stale pixels.
  void Smudge(const RECT& r) {
    const ViewBuffer& scene = m_view->SceneBuffer();
    for (int y = r.top; y < r.bottom; ++y)
      std::memset(scene.bits + (static_cast<std::size_t>(y) * scene.size.cx + r.left) * 4, 0,
                  static_cast<std::size_t>(r.right - r.left) * 4);
  }
  COLORREF SceneAt(POINT p) const {
    const ViewBuffer& scene = m_view->SceneBuffer();
    const std::uint8_t* px = scene.bits + (static_cast<std::size_t>(p.y) * scene.size.cx + p.x) * 4;
    return RGB(px[2], px[1], px[0]);
  }
  RECT Around(POINT p) const { return RECT{p.x - 3, p.y - 3, p.x + 3, p.y + 3}; }
};

TEST_F(DocumentCallbacks, PagesShownThroughTheDocumentAreTheViewsPage) {
  CMVPage& first = Page();
  CMVPage& second = Model().AddPage(u"Page-2");
  ASSERT_EQ(m_view->GetWindowPage(), &first);
  EXPECT_EQ(m_doc->GetDrawingViews(), std::vector<CBaseView*>{m_view});

  m_doc->ShowPageInView(*m_view, second);
  EXPECT_EQ(m_view->GetWindowPage(), &second);
  EXPECT_EQ(m_view->GetShownPageId(), second.GetId());
  EXPECT_EQ(m_doc->GetViewPage(m_view), &second);
  EXPECT_EQ(m_doc->FindViewForPage(second, nullptr), m_view);
  EXPECT_EQ(mv::ShownPage(*m_doc, m_view), &second);

  // From the second page back to the first: the view showing the second
  // is the one that turns.
  m_doc->SetCurrentPageOf(nullptr, &second, first);
  EXPECT_EQ(m_view->GetWindowPage(), &first);
  EXPECT_EQ(m_doc->GetCurrentPageId(), first.GetId());

  // A page of another document is not shown; the view stays on one of its own.
  CMavelDoc other;
  ASSERT_TRUE(other.OnNewDocument());
  m_view->ShowPage(*other.GetModel().GetPageAt(0));
  EXPECT_NE(m_view->GetWindowPage(), other.GetModel().GetPageAt(0));
  EXPECT_GE(Model().GetPageIndex(m_view->GetWindowPage()), 0);
}

TEST_F(DocumentCallbacks, AnInvalidatedObjectIsRepaintedWhenTheDocumentFlushesTheViews) {
  m_view->DisplayOptions().viewOptionFlags = 0;
  CMVShape& box = Box(200, 200, 900, 700, RGB(230, 40, 40));
  m_view->RedrawAll();
  const POINT inBox = Device({550, 450});
  const POINT outside = Device({1500, 1200});
  ASSERT_EQ(SceneAt(inBox), RGB(230, 40, 40));
  const COLORREF face = SceneAt(outside);
  Smudge(Around(inBox));
  Smudge(Around(outside));

  m_doc->InvalidateObject(box);
  EXPECT_FALSE(m_view->GetTool().IsInvalidEmpty()) << "the box's area waits for the repaint";
  m_doc->UpdateViewsAfterChange();
  EXPECT_TRUE(m_view->GetTool().IsInvalidEmpty());
  EXPECT_EQ(SceneAt(inBox), RGB(230, 40, 40)) << "the box is drawn again";
  EXPECT_EQ(SceneAt(outside), RGB(0, 0, 0)) << "only the box's area was repainted";
  EXPECT_NE(face, RGB(0, 0, 0));
}

TEST_F(DocumentCallbacks, WholeViewRequestsRepaintEverything) {
  m_view->DisplayOptions().viewOptionFlags = 0;
  (void)Box(200, 200, 900, 700, RGB(230, 40, 40));
  m_view->RedrawAll();
  const POINT inBox = Device({550, 450});
  const POINT outside = Device({1500, 1200});
  const COLORREF face = SceneAt(outside);
  struct Case {
    const char* name;
    void (*request)(CMavelDoc&);
  };
  const Case cases[] = {
      {"all views refreshed", [](CMavelDoc& doc) { doc.RefreshAllViews(); }},
      {"rulers shown", [](CMavelDoc& doc) { doc.ShowRulers(true); }},
      {"rulers hidden", [](CMavelDoc& doc) { doc.ShowRulers(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Smudge(Around(inBox));
    Smudge(Around(outside));
    c.request(*m_doc);
    EXPECT_EQ(SceneAt(inBox), RGB(230, 40, 40));
    EXPECT_EQ(SceneAt(outside), face);
  }
}

// Counts the view's repaints and the area each covered.
class PaintCounter : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;
  void OnViewPainted(CMVPortDC&, const RECT& area) override { painted.push_back(area); }
  std::vector<RECT> painted;
};

std::unique_ptr<CMVViewExtension> MakePaintCounter(CMavelView& view) { return std::make_unique<PaintCounter>(view); }

class RepaintCounts : public DocumentCallbacks {
 protected:
  static void SetUpTestSuite() {
    RegisterViewExtension(MakePaintCounter);
    DocumentCallbacks::SetUpTestSuite();
  }
  static void TearDownTestSuite() { UnregisterViewExtension(MakePaintCounter); }
  PaintCounter& Counter() { return *m_view->FindExtension<PaintCounter>(); }
};

TEST_F(RepaintCounts, ARefreshOfTheModelRepaintsTheWholeViewOnce) {
  m_view->DisplayOptions().viewOptionFlags = 0;
  CMVShape& box = Box(200, 200, 900, 700, RGB(230, 40, 40));
  m_view->RedrawAll();
  const POINT inBox = Device({550, 450});
  const POINT outside = Device({1500, 1200});
  const COLORREF face = SceneAt(outside);
  Smudge(Around(inBox));
  Smudge(Around(outside));
  // A pending change as well: the refresh paints it with the rest.
  m_doc->InvalidateObject(box);
  Counter().painted.clear();

  EXPECT_TRUE(Model().RefreshViews());
  ASSERT_EQ(Counter().painted.size(), 1u) << "one repaint, not a flush followed by a full one";
  const RECT client = m_view->GetClientArea();
  const RECT& area = Counter().painted.front();
  EXPECT_TRUE(area.left <= client.left && area.top <= client.top && area.right >= client.right &&
              area.bottom >= client.bottom);
  EXPECT_EQ(SceneAt(inBox), RGB(230, 40, 40));
  EXPECT_EQ(SceneAt(outside), face);
  EXPECT_TRUE(m_view->GetTool().IsInvalidEmpty());
}

TEST_F(RepaintCounts, AnEditRepaintsOnlyTheChangedShapeOnce) {
  m_view->DisplayOptions().viewOptionFlags = 0;
  CMVShape& changed = Box(200, 200, 900, 700, RGB(230, 40, 40));
  (void)Box(1200, 200, 1900, 700, RGB(40, 40, 230));
  m_view->RedrawAll();
  const POINT inChanged = Device({550, 450});
  const POINT inOther = Device({1550, 450});
  Smudge(Around(inOther));
  Counter().painted.clear();

  Model().BeginChange(false);
  changed.SetFillRGB(nullptr, RGB(40, 200, 40));
  (void)Model().EndChange(false);
  EXPECT_EQ(m_view->GetTool().m_invalid.Quads().size(), 1u) << "the changed shape's area waits";
  EXPECT_TRUE(Counter().painted.empty()) << "nothing painted before the views are updated";

  m_doc->UpdateViewsAfterChange();
  ASSERT_EQ(Counter().painted.size(), 1u);
  EXPECT_EQ(SceneAt(inChanged), RGB(40, 200, 40));
  EXPECT_EQ(SceneAt(inOther), RGB(0, 0, 0)) << "the other shape's area was not repainted";
}

}  // namespace
}  // namespace viewtests
