// What the drawing view shows in the running program, read from the screen:
// the handles that can be dragged (vertices under the vertex tool,
// connection points, control handles), the sheets of a tiled page, and the
// view painting only its own window, beside docked panels and under another
// window of the same drawing. Keys, clicks and commands go through the
// program's message loop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "app/tests/one_paper_printer.h"
#include "app/tests/program_window.h"
#include "docwindows/mavel_doc.h"
#include "model/document/doc_props.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "panels/panel_commands.h"
#include "panels/panel_framework.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/afx/afx_mdi.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "view/commands/editing_command_ids.h"
#include "view/core/mavel_view.h"

namespace {

// Glyph colours of the handle strip: a handle of the primary selection
// (style 1), a picked one (style 5).
constexpr COLORREF kPrimaryGlyph = RGB(0, 200, 0);
constexpr COLORREF kPickedGlyph = RGB(230, 40, 160);
// A handle drawn in the glued or bound style (4).
constexpr COLORREF kBoundGlyph = RGB(0, 210, 210);

class ViewMarksWindow : public mv::apptest::ProgramWindow {
 protected:
  void SetUp() override {
    ProgramWindow::SetUp();
    // A printer of A5 sheets.
    mv::SetPrintProvider(
        std::make_unique<mv::apptest::OnePaperPrinter>(u"Small", mv::PaperInfo{DMPAPER_A5, u"A5", 1480, 2100}));
  }

  void TearDown() override {
    ProgramWindow::TearDown();
    mv::SetPrintProvider(nullptr);
  }

  // The program with its docked panels, then a new drawing holding one
  // rectangle drawn with the rectangle tool and left selected.
  void Start() {
    StartProgram({"-Embedding"});
    if (HasFatalFailure()) return;
    OpenNewDrawing();
    if (HasFatalFailure()) return;
    m_shape = DrawRectangle({600, 600}, {1400, 1200});
    ASSERT_NE(m_shape, nullptr);
  }

  CMavelView* ActiveView() {
    CMDIChildWnd* child = m_app->GetMainFrame()->MDIGetActive();
    return child ? dynamic_cast<CMavelView*>(child->GetActiveView()) : nullptr;
  }

  // The colour inside the glyph a handle at the document point would show
  // (two pixels right of and below its centre, off the frame's line).
  COLORREF GlyphAt(double x, double y) {
    const POINT at = ScreenAt(x, y);
    return mv::ScreenPixel(at.x + 2, at.y + 2);
  }
  // The page point of the shape's local point.
  MVDPoint OnShape(double fx, double fy) {
    return m_shape->LocalToWorld(MVDPoint{fx * m_shape->GetWidth(), fy * m_shape->GetHeight()});
  }

  // Pixels of a window on the screen that its own repaint leaves as they
  // were: what another window painted there shows as a difference.
  int PixelsChangedByOwnRepaint(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    std::vector<COLORREF> before;
    {
      mv::ScreenSnapshot shot;
      for (int y = r.top; y < r.bottom; y += 2)
        for (int x = r.left; x < r.right; x += 2) before.push_back(shot.Pixel(x, y));
    }
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
    RunLoop();
    mv::ScreenSnapshot shot;
    int changed = 0;
    std::size_t i = 0;
    for (int y = r.top; y < r.bottom; y += 2)
      for (int x = r.left; x < r.right; x += 2)
        if (shot.Pixel(x, y) != before[i++]) ++changed;
    return changed;
  }

  // How many of the points the shape's align box changes: repainted with
  // AlignBox off, then on.
  int FramedPoints(const std::vector<POINT>& points) {
    const auto pixels = [&](bool alignBox) {
      m_shape->EditMisc().showAlignBox.SetBool(alignBox);
      m_view->RedrawAll();
      RunLoop();
      std::vector<COLORREF> seen;
      mv::ScreenSnapshot shot;
      for (const POINT at : points) seen.push_back(shot.Pixel(at.x, at.y));
      return seen;
    };
    const std::vector<COLORREF> without = pixels(false), with = pixels(true);
    int changed = 0;
    for (std::size_t i = 0; i < points.size(); ++i) changed += with[i] != without[i];
    return changed;
  }

  CMVPaint* m_shape = nullptr;
};

// The vertex tool shows the rectangle's vertices, not its sizing handles,
// and a vertex picked with a click shows as picked.
TEST_F(ViewMarksWindow, TheVertexToolShowsTheVerticesAndThePickedOne) {
  Start();
  if (HasFatalFailure()) return;
  const MVDPoint corner = OnShape(0, 0), side = OnShape(0.5, 0), opposite = OnShape(1, 1);
  EXPECT_EQ(GlyphAt(side.x, side.y), kPrimaryGlyph) << "the pointer tool shows the side's sizing handle";
  ChooseMenuCommand(mv::cmd::kToolInsertVertex);
  ASSERT_EQ(m_view->GetToolMode(), kToolVertex);
  EXPECT_EQ(GlyphAt(corner.x, corner.y), kPrimaryGlyph) << "a vertex";
  EXPECT_EQ(GlyphAt(opposite.x, opposite.y), kPrimaryGlyph) << "another vertex";
  EXPECT_NE(GlyphAt(side.x, side.y), kPrimaryGlyph) << "no sizing handle on the side";
  Click(ScreenAt(opposite.x, opposite.y));
  EXPECT_EQ(GlyphAt(opposite.x, opposite.y), kPickedGlyph) << "the clicked vertex is picked";
  EXPECT_EQ(GlyphAt(corner.x, corner.y), kPrimaryGlyph) << "the others are not";
}

// A connection point added with the connection-point tool shows while the
// document shows connection points, selected or not, and View > Connection
// Points hides it.
TEST_F(ViewMarksWindow, ConnectionPointsShowWhileTheDocumentShowsThem) {
  Start();
  if (HasFatalFailure()) return;
  const MVDPoint at = OnShape(0.3, 0.6);
  ASSERT_NE(GlyphAt(at.x, at.y), kPrimaryGlyph);
  ChooseMenuCommand(mv::cmd::kToolConnectionPoint);
  Click(ScreenAt(at.x, at.y));
  ASSERT_EQ(m_shape->GetConnectionPointCount(), 1) << "the click added a point";
  const bool shown = (m_view->GetDrawing()->GetDisplayFlags() & CMavelDoc::kShowConnectionPoints) != 0;
  ASSERT_TRUE(shown) << "the tool shows connection points";
  EXPECT_NE(GlyphAt(at.x, at.y), mv::ViewColors{}.pageFore) << "the new point shows";
  Press({VK_CONTROL, '1'});
  Click(ScreenAt(300, 2400));  // on the empty page
  ASSERT_TRUE(m_view->GetSelection().empty());
  EXPECT_EQ(GlyphAt(at.x, at.y), kPrimaryGlyph) << "shown on a shape that is not selected";
  ChooseMenuCommand(CMavelDoc::kCmdShowConnectionPoints);
  EXPECT_NE(GlyphAt(at.x, at.y), kPrimaryGlyph) << "hidden by View > Connection Points";
  ChooseMenuCommand(CMavelDoc::kCmdShowConnectionPoints);
  EXPECT_EQ(GlyphAt(at.x, at.y), kPrimaryGlyph) << "and shown again";
}

// A control handle of the selected shape shows where its point is, and
// not while the shape's control handles are hidden.
TEST_F(ViewMarksWindow, ControlHandlesOfTheSelectedShapeShow) {
  Start();
  if (HasFatalFailure()) return;
  const MVDPoint at = OnShape(0.7, 0.3);
  ASSERT_NE(GlyphAt(at.x, at.y), kPrimaryGlyph);
  ASSERT_GE(m_shape->AddControlPointAt(nullptr, at, -1), 0);
  m_view->RefreshObject(m_shape);
  m_view->FlushInvalidRegions();
  RunLoop();
  // Its behaviour formula follows the size, so the handle shows as bound.
  EXPECT_EQ(GlyphAt(at.x, at.y), kBoundGlyph) << "the control handle";
  m_shape->EditMisc().showCtrlHandles.SetBool(false);
  m_view->RedrawAll();
  RunLoop();
  EXPECT_NE(GlyphAt(at.x, at.y), kBoundGlyph) << "ShowCtrlHandles off";
}

// The selected shape's align box, its frame, shows while AlignBox is set.
// Without line and fill the frame is all that lies on its edges.
TEST_F(ViewMarksWindow, TheAlignBoxShowsWhileTheShapeAsksForIt) {
  Start();
  if (HasFatalFailure()) return;
  m_shape->SetLinePattern(nullptr, 0);
  m_shape->SetFillPattern(nullptr, 0);
  // Points along the top and left edges, clear of the sizing handles.
  std::vector<POINT> edge;
  for (double f = 0.1; f < 0.45; f += 0.02) {
    for (const MVDPoint p : {OnShape(f, 0), OnShape(0, f)}) edge.push_back(ScreenAt(p.x, p.y));
  }
  EXPECT_GT(FramedPoints(edge), static_cast<int>(edge.size()) / 3) << "the frame runs along the edges";
}

// Under the text-box tool the align box frames the text block, here moved
// beside its shape, and no longer the shape.
TEST_F(ViewMarksWindow, TheTextBoxToolsAlignBoxFramesTheTextBlock) {
  Start();
  if (HasFatalFailure()) return;
  m_shape->SetLinePattern(nullptr, 0);
  m_shape->SetFillPattern(nullptr, 0);
  CMVPlaceObject* text = m_shape->EnsureTextBlock();
  ASSERT_NE(text, nullptr);
  ASSERT_TRUE(text->SetPinX(nullptr, 2 * m_shape->GetWidth()));
  ChooseMenuCommand(mv::cmd::kToolTextBox);
  ASSERT_EQ(m_view->GetToolMode(), kToolTextBox);
  // Points along the top and left edges of each, clear of the handles.
  std::vector<POINT> shapeEdge, textEdge;
  for (double f = 0.1; f < 0.45; f += 0.02) {
    for (const MVDPoint p : {OnShape(f, 0), OnShape(0, f)}) shapeEdge.push_back(ScreenAt(p.x, p.y));
    for (const MVDPoint p : {MVDPoint{f * text->GetWidth(), 0}, MVDPoint{0, f * text->GetHeight()}}) {
      const MVDPoint at = text->LocalToWorld(p);
      textEdge.push_back(ScreenAt(at.x, at.y));
    }
  }
  EXPECT_GT(FramedPoints(textEdge), static_cast<int>(textEdge.size()) / 3) << "the text block is framed";
  EXPECT_EQ(FramedPoints(shapeEdge), 0) << "the shape is not";
}

// A picked control handle whose anchor lies apart from it shows an anchor
// line from the anchor to the handle.
TEST_F(ViewMarksWindow, AnAnchorLineJoinsAPickedControlHandleToItsAnchor) {
  Start();
  if (HasFatalFailure()) return;
  m_shape->SetFillPattern(nullptr, 0);
  const MVDPoint start = OnShape(0.5, 0.5);
  ASSERT_GE(m_shape->AddControlPointAt(nullptr, start, -1), 0);
  m_view->RefreshObject(m_shape);
  m_view->FlushInvalidRegions();
  RunLoop();
  // A click on the handle picks it.
  Click(ScreenAt(start.x, start.y));
  ASSERT_EQ(m_view->GetSelection().size(), 1u);
  ASSERT_EQ(m_view->GetSelection()[0].subItems.size(), 1u) << "the control handle is picked";
  // Its anchor, as a behaviour formula would place it, lies apart from it.
  CMVControlPoint& row = *m_shape->GetControlPointAt(0);
  const MVDPoint local{row.x.GetDouble(), row.y.GetDouble()};
  row.xDyn.SetDouble(local.x + 500);
  row.yDyn.SetDouble(local.y + 300);
  const MVDPoint end = m_shape->LocalToWorld(MVDPoint{local.x + 500, local.y + 300});
  // Points along the segment between the anchor and the handle, clear of both glyphs.
  std::vector<POINT> segment;
  for (double f = 0.3; f <= 0.7; f += 0.05)
    segment.push_back(ScreenAt(start.x + (end.x - start.x) * f, start.y + (end.y - start.y) * f));
  const auto pixels = [&] {
    m_view->RedrawAll();
    RunLoop();
    std::vector<COLORREF> out;
    mv::ScreenSnapshot shot;
    for (const POINT at : segment) {
      // The darkest of the pixel and its neighbours: the line may run a pixel aside.
      COLORREF darkest = RGB(255, 255, 255);
      for (int dy = -1; dy <= 1; ++dy) {
        const COLORREF c = shot.Pixel(at.x, at.y + dy);
        if (GetRValue(c) + GetGValue(c) + GetBValue(c) < GetRValue(darkest) + GetGValue(darkest) + GetBValue(darkest))
          darkest = c;
      }
      out.push_back(darkest);
    }
    return out;
  };
  const std::vector<COLORREF> with = pixels();
  m_shape->EditMisc().showCtrlHandles.SetBool(false);
  const std::vector<COLORREF> without = pixels();
  int drawn = 0;
  for (std::size_t i = 0; i < segment.size(); ++i) drawn += with[i] != without[i];
  EXPECT_GT(drawn, static_cast<int>(segment.size()) / 2) << "the anchor line runs from the anchor to the handle";
}

// View > Page Breaks marks the edges of the sheets the page prints on.
TEST_F(ViewMarksWindow, PageBreaksMarkTheSheetsOfTheTiledPage) {
  Start();
  if (HasFatalFailure()) return;
  Click(ScreenAt(300, 2400));
  ASSERT_TRUE(m_view->GetSelection().empty());
  // The drawing prints on A5 paper, smaller than its page.
  CMVDocProps& props = m_view->GetModel()->GetDocProps();
  props.PaperWidth = 1480;
  props.PaperHeight = 2100;
  ChooseMenuCommand(mv::cmd::kShowPageBreaks);
  ASSERT_NE(m_view->GetDrawing()->GetDisplayFlags() & mv::kViewPageBreaks, 0u) << "the command ticks";
  const std::vector<MVDRect> sheets = m_view->GetSheetTiles();
  ASSERT_GE(sheets.size(), 4u) << "an A4 page over A5 sheets";
  // Along the inner edge of the first sheet's printable area, inside the page.
  const MVDRect& first = sheets[1];
  ASSERT_GT(first.bottom, 100);
  ASSERT_LT(first.bottom, m_view->GetPageHeight() - 100);
  auto marked = [&] {
    int count = 0;
    for (double x = first.left + 50; x < first.right - 50; x += 20) {
      const POINT p = ScreenAt(x, first.bottom);
      if (mv::ScreenPixel(p.x, p.y) != mv::ViewColors{}.pageFore) ++count;
    }
    return count;
  };
  const int withMarks = marked();
  ChooseMenuCommand(mv::cmd::kShowPageBreaks);
  const int without = marked();
  EXPECT_GT(withMarks, without + 5) << "the sheet's edge is marked";
}

// After drawing, the docked panels show their own pixels: the view paints
// nothing outside the part of its window that shows.
TEST_F(ViewMarksWindow, DrawingLeavesTheDockedPanelsAlone) {
  Start();
  if (HasFatalFailure()) return;
  // The drawing's window restored and moved partly past the right edge of
  // the windows' area, under the docked panels.
  CMainFrame* frame = m_app->GetMainFrame();
  CMDIChildWnd* child = frame->MDIGetActive();
  frame->MDIRestore(child);
  RunLoop();
  RECT area{};
  ::GetClientRect(frame->m_hWndMDIClient, &area);
  ::SetWindowPos(child->GetSafeHwnd(), nullptr, area.right - 250, 10, 500, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  RunLoop();
  Press({VK_CONTROL, '7'});
  RECT shown{};
  ::GetClientRect(m_view->GetSafeHwnd(), &shown);
  POINT a{shown.right / 8, shown.bottom / 3}, b{shown.right / 3, shown.bottom / 2};
  ::ClientToScreen(m_view->GetSafeHwnd(), &a);
  ::ClientToScreen(m_view->GetSafeHwnd(), &b);
  Drag(a, b);
  Press({VK_CONTROL, '1'});
  m_view->RedrawAll();  // the whole picture again, as a zoom or scroll paints it
  RunLoop();
  RECT windows{};
  ::GetWindowRect(frame->m_hWndMDIClient, &windows);
  int panels = 0;
  for (HWND w = ::GetWindow(m_app->m_pMainWnd->GetSafeHwnd(), GW_CHILD); w != nullptr; w = ::GetWindow(w, GW_HWNDNEXT)) {
    RECT r{};
    ::GetWindowRect(w, &r);
    // The docked bars right of the drawing window.
    if (!::IsWindowVisible(w) || r.left < windows.right || r.right - r.left < 20 || r.bottom - r.top < 100) continue;
    ++panels;
    EXPECT_EQ(PixelsChangedByOwnRepaint(w), 0) << "a docked panel at x " << r.left;
  }
  EXPECT_GT(panels, 0) << "the program docks panels on the right";
}

// With a second window on the drawing, the maximised active window stays on
// top when the drawing changes and both windows repaint.
TEST_F(ViewMarksWindow, TheActiveWindowStaysAboveTheOtherWindowOfTheDrawing) {
  Start();
  if (HasFatalFailure()) return;
  CMainFrame* frame = m_app->GetMainFrame();
  CMDIChildWnd* first = frame->MDIGetActive();
  ChooseMenuCommand(ID_WINDOW_NEW);
  CMDIChildWnd* second = frame->MDIGetActive();
  ASSERT_NE(second, first) << "a new window on the drawing";
  frame->MDIMaximize(second);
  RunLoop();
  m_view = ActiveView();
  ASSERT_NE(m_view, nullptr);
  Press({VK_CONTROL, '7'});
  Drag(ScreenAt(300, 1500), ScreenAt(1200, 2200));
  Press({VK_CONTROL, '1'});
  EXPECT_EQ(PixelsChangedByOwnRepaint(second->GetSafeHwnd()), 0) << "nothing of the other window shows";
  // The screen shows the active view's own picture.
  RECT client{};
  ::GetClientRect(m_view->GetSafeHwnd(), &client);
  int differing = 0;
  mv::ScreenSnapshot shot;
  for (int y = 0; y < client.bottom; y += 7)
    for (int x = 0; x < client.right; x += 7) {
      POINT at{x, y};
      ::ClientToScreen(m_view->GetSafeHwnd(), &at);
      if (shot.Pixel(at.x, at.y) != m_view->SceneBuffer().Pixel(x, y)) ++differing;
    }
  EXPECT_EQ(differing, 0);
}

}  // namespace
