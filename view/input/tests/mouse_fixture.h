// A drawing document shown in a CMavelView inside a headless top-level
// window, with the snapping engine and the mouse installed, and the user's
// ways of pressing, dragging and releasing the left button over it and of
// holding modifier keys.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/dc/mv_tool.h"
#include "docwindows/mavel_doc.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/guide.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/afx/afx_win_app.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "view/core/mavel_view.h"
#include "view/input/key_input.h"
#include "view/input/mouse_dispatch.h"
#include "view/input/text_editor_view.h"
#include "view/tools/view_snap_adapter.h"

namespace mv::mousetests {

inline constexpr double kPi = 3.14159265358979323846;

// A placed object's frame on the page, normalised.
inline MVDRect Frame(const CMVPlaceObject& object) {
  MVDRect box = object.GetBoundsIn(nullptr);
  box.Normalize();
  return box;
}

inline MVDPoint Centre(const CMVPlaceObject& shape) {
  const MVDRect r = Frame(shape);
  return MVDPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline MVDPoint HandlePoint(const CMVPlaceObject& shape, int index) {
  return shape.LocalToWorld(shape.GetHandlePoint(index));
}

inline bool IsSelected(CMavelView& view, const CMVCommonObj& shape) {
  for (const SelectionEntry& entry : view.GetSelection())
    if (entry.shape == &shape) return true;
  return false;
}

class MouseApp : public CWinApp {
 public:
  MouseApp() : CWinApp(u"Mouse Test") {}
};

class MouseFixture : public ::testing::Test {
 protected:
  static constexpr int kClientWidth = 640;
  static constexpr int kClientHeight = 480;

  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterConnectorClasses();
    mv::RegisterGroupClasses();
    // The program's order: the keys and the text editor see messages first.
    RegisterTextEditorView();
    RegisterKeyInput();
    RegisterViewSnapping();
    RegisterMouseInput();
  }
  static void TearDownTestSuite() { UnregisterAllViewExtensions(); }

  void SetUp() override {
    m_doc = new CMavelDoc;
    ASSERT_TRUE(m_doc->OnNewDocument());
    Model().SetMeasurementUnit(8);
    Model().SetSnapFlags(0);
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, u"View", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kClientWidth + 40,
                                kClientHeight + 60, nullptr, nullptr));
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CMavelView);
    context.m_pCurrentDoc = m_doc;
    m_view = static_cast<CMavelView*>(RUNTIME_CLASS(CMavelView)->CreateObject());
    m_view->m_bAutoDelete = TRUE;
    ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, kClientWidth, kClientHeight},
                               &m_host, AFX_IDW_PANE_FIRST, &context));
    m_view->SendMessage(WM_INITIALUPDATE, 0, 0);
    // A4 at 25 %: one device pixel is about a millimetre of the page.
    ASSERT_TRUE(m_view->SetZoom(0.25));
    ASSERT_NE(m_view->FindExtension<CMVMouseInput>(), nullptr);
    mv::PumpMessages();
  }

  void TearDown() override {
    for (UINT vk : m_held) mv::input::KeyUp(vk);
    mv::PumpMessages();
    if (m_host.GetSafeHwnd()) m_host.DestroyWindow();
    if (m_secondHost.GetSafeHwnd()) m_secondHost.DestroyWindow();
    delete m_otherDoc;
    delete m_doc;
    CWnd::DeleteTempMap();
    mv::ResetWindowSystem();
  }

  CMVDocument& Model() { return m_doc->GetModel(); }
  CMVPage& Page() { return *Model().GetPageAt(0); }
  int ShapeCount() { return Page().GetPaintCount(); }
  CMVPaint* TopShape() {
    const auto members = Page().GetMembers();
    return members.empty() ? nullptr : members.back();
  }

  // A box of real geometry from (x0, y0) to (x1, y1), document units.
  CMVShape& Box(double x0, double y0, double x1, double y1) {
    auto made = CMVShape::CreateAtPoint(&Page(), static_cast<std::uint32_t>(Model().NewObjectId()), x0, y0);
    made->AddRectangleGeometry(x0, y0, x1, y1);
    auto& box = static_cast<CMVShape&>(Model().AddObject(std::move(made), Page(), -1, nullptr));
    box.SetFillPattern(nullptr, 1);
    return box;
  }

  // A guide through (x, y) on the page: level for angle 0, else upright.
  // The view shows guides from then on.
  CMVGuide& AddGuide(double x, double y, double angle) {
    m_view->DisplayOptions().viewOptionFlags |= kViewGuides;
    auto made = CMVGuide::CreateGuide(&Page(), static_cast<std::uint32_t>(Model().NewObjectId()), x, y, angle);
    return *Model().AddServiceObject(std::move(made), Page(), -1).AsGuide();
  }

  // The view's device point of a document point, and back.
  POINT Device(MVDPoint p) { return m_view->GetTool().DocToDevice(p, true); }
  LPARAM At(MVDPoint p) {
    const POINT d = Device(p);
    return MAKELPARAM(d.x, d.y);
  }

  void Press(MVDPoint p) { ::SendMessage(m_view->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, At(p)); }
  void MoveTo(MVDPoint p) { ::SendMessage(m_view->GetSafeHwnd(), WM_MOUSEMOVE, MK_LBUTTON, At(p)); }
  void Hover(MVDPoint p) { ::SendMessage(m_view->GetSafeHwnd(), WM_MOUSEMOVE, 0, At(p)); }
  void Release(MVDPoint p) { ::SendMessage(m_view->GetSafeHwnd(), WM_LBUTTONUP, 0, At(p)); }
  void Click(MVDPoint p) {
    Press(p);
    Release(p);
  }
  // Press at `from`, move there in `steps` even steps, release.
  void Drag(MVDPoint from, MVDPoint to, int steps = 4) {
    Press(from);
    for (int i = 1; i <= steps; ++i)
      MoveTo(MVDPoint{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    Release(to);
  }
  void KeyDown(UINT vk) {
    mv::input::KeyDown(vk);
    m_held.push_back(vk);
    mv::PumpMessages();
  }
  void KeyUp(UINT vk) {
    mv::input::KeyUp(vk);
    std::erase(m_held, vk);
    mv::PumpMessages();
  }

  // A second window beside the first with a view of `doc` (a new document
  // of the fixture's own when null) at the same zoom, showing `page` when
  // given; the fixture closes it.
  CMavelView* OpenSecondView(CMavelDoc* doc, CMVPage* page = nullptr) {
    if (doc == nullptr) {
      m_otherDoc = new CMavelDoc;
      if (!m_otherDoc->OnNewDocument()) return nullptr;
      m_otherDoc->GetModel().SetMeasurementUnit(8);
      m_otherDoc->GetModel().SetSnapFlags(0);
      doc = m_otherDoc;
    }
    if (!m_secondHost.CreateEx(0, nullptr, u"Second", WS_OVERLAPPEDWINDOW | WS_VISIBLE, kSecondLeft, 0,
                               kSecondWidth + 40, kClientHeight + 60, nullptr, nullptr))
      return nullptr;
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CMavelView);
    context.m_pCurrentDoc = doc;
    auto* view = static_cast<CMavelView*>(RUNTIME_CLASS(CMavelView)->CreateObject());
    view->m_bAutoDelete = TRUE;
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, kSecondWidth, kClientHeight}, &m_secondHost,
                      AFX_IDW_PANE_FIRST, &context))
      return nullptr;
    view->SendMessage(WM_INITIALUPDATE, 0, 0);
    if (page != nullptr) view->SetActivePage(page);
    (void)view->SetZoom(0.25);
    mv::PumpMessages();
    return view;
  }

  // The screen point of a document point shown in `view`.
  static POINT ScreenOf(CMavelView& view, MVDPoint p) {
    POINT d = view.GetTool().DocToDevice(p, true);
    ::ClientToScreen(view.GetSafeHwnd(), &d);
    return d;
  }

  // Document units one device pixel covers at the fixture's zoom, with room
  // for the rounding of a point to a pixel and back.
  double PixelSlack() { return 1.5 * m_view->GetTool().DeviceToDocX(1); }

  static constexpr int kSecondLeft = 700;
  static constexpr int kSecondWidth = 520;

  MouseApp m_app;
  CMavelDoc* m_doc = nullptr;
  CMavelDoc* m_otherDoc = nullptr;  // shown by the second window when made for it
  CWnd m_host;
  CWnd m_secondHost;
  CMavelView* m_view = nullptr;  // owned by its window
  std::vector<UINT> m_held;
};

}  // namespace mv::mousetests
