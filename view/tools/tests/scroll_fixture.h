// A drawing document shown in a real CMavelView inside a top-level window of
// the headless window system, for the tests of the libraries that extend
// the view. Messages go to the view's window as the message loop would
// deliver them; time stands still unless a test moves the fake clock.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "docwindows/mavel_doc.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/afx/afx_win_app.h"
#include "platform/base/clock.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "view/core/mavel_view.h"

namespace mv::testing {

class ViewTestApp : public CWinApp {
 public:
  ViewTestApp() : CWinApp(u"View Extension Test") {}
};

class DrawingViewFixture : public ::testing::Test {
 protected:
  static constexpr int kClientWidth = 640;
  static constexpr int kClientHeight = 480;

  static void SetUpTestSuite() {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterConnectorClasses();
    mv::RegisterGroupClasses();
    CMVText::RegisterTextBlockMaker();
  }
  // Each suite registers the extensions it tests.
  static void TearDownTestSuite() { UnregisterAllViewExtensions(); }

  void SetUp() override {
    mv::SetViewColors(mv::ViewColors{});
    m_doc = new CMavelDoc;
    ASSERT_TRUE(m_doc->OnNewDocument());
    Model().SetMeasurementUnit(8);
    ASSERT_TRUE(m_host.CreateEx(0, nullptr, u"View", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kClientWidth + 40,
                                kClientHeight + 60, nullptr, nullptr));
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CMavelView);
    context.m_pCurrentDoc = m_doc;
    m_view = static_cast<CMavelView*>(RUNTIME_CLASS(CMavelView)->CreateObject());
    m_view->m_bAutoDelete = TRUE;  // goes with its window
    ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, kClientWidth, kClientHeight},
                               &m_host, AFX_IDW_PANE_FIRST, &context));
    // Whatever frame an extension gave the view (the scroller's bars), the
    // client keeps the size the tests measure with.
    RECT client{};
    ::GetClientRect(Window(), &client);
    ::SetWindowPos(Window(), nullptr, 0, 0, 2 * kClientWidth - client.right, 2 * kClientHeight - client.bottom,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_view->SendMessage(WM_INITIALUPDATE, 0, 0);
    ASSERT_TRUE(m_view->SetZoom(0.25));
    ::SetFocus(m_view->GetSafeHwnd());
    mv::PumpMessages();
  }

  void TearDown() override {
    if (m_host.GetSafeHwnd()) m_host.DestroyWindow();
    delete m_doc;
    CWnd::DeleteTempMap();
    mv::ResetWindowSystem();
  }

  CMVDocument& Model() { return m_doc->GetModel(); }
  CMVPage& Page() { return *Model().GetPageAt(0); }
  HWND Window() const { return m_view->GetSafeHwnd(); }

  // A filled box from (x0, y0) to (x1, y1) in document units, with a line
  // of text when `label` is given; outside the undo history.
  CMVShape& Box(double x0, double y0, double x1, double y1, std::u16string_view label = {}) {
    CMVDocument& doc = Model();
    auto shape = CMVShape::CreateAtPoint(&Page(), static_cast<std::uint32_t>(doc.NewObjectId()), x0, y0);
    shape->AddRectangleGeometry(x0, y0, x1, y1);
    shape->SetShadowPattern(nullptr, 0);
    auto& box = static_cast<CMVShape&>(doc.AddObject(std::move(shape), Page(), -1, nullptr));
    box.SetFillPattern(nullptr, 1);
    box.SetFillRGB(nullptr, RGB(250, 220, 120));
    if (!label.empty()) {
      auto text = CMVText::CreateForPaint(box);
      text->SetTextString(label.data(), static_cast<std::int32_t>(label.size()));
      text->NormaliseFormatCounts(nullptr);
      CharFormatSet* run = text->GetCharacter(0);
      run->SetFont(doc.GetIndexDecoder().AddFont(u"DejaVu Sans"));
      run->SetSize(36);
      run->SetColor(MV_COLOR(kColorRgb));
      box.SetTextBlock(std::move(text));
    }
    doc.GetUndoManager().Clear();
    return box;
  }

  // The client point of a document point.
  POINT Device(MVDPoint p) { return m_view->GetTool().DocToDevice(p, true); }
  static LPARAM At(POINT p) { return MAKELPARAM(p.x, p.y); }

  // A key pressed and released through the message loop, with the
  // modifiers held around it.
  void Key(UINT vk, std::initializer_list<UINT> modifiers = {}) {
    for (UINT m : modifiers) mv::input::KeyDown(m);
    mv::input::Key(vk);
    for (UINT m : modifiers) mv::input::KeyUp(m);
    mv::PumpMessages();
  }

  FakeClock m_clock;
  ScopedClock m_scopedClock{m_clock};
  ViewTestApp m_app;
  CMavelDoc* m_doc = nullptr;
  CWnd m_host;
  CMavelView* m_view = nullptr;  // owned by its window
};

}  // namespace mv::testing
