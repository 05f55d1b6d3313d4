// A stand-in drawing view for the editor's tests: a real headless window on
// a document with one page and one shape holding text. It paints the page
// (a grey shape box and every shape's text) into a back buffer, copies that
// to the window, and routes keys, characters, the caret timer and the
// input-method messages to the editor as the drawing view does. It counts
// its page paints, so a test can tell a quick redraw from a repaint.
#pragma once

#include <cairo.h>

#include <memory>
#include <string>
#include <vector>

#include "core/dc/gdiplus_dc.h"
#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/shapes/draw_paint.h"
#include "model/text/text_object.h"
#include "platform/base/clock.h"
#include "platform/gdi/gdi.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "view/input/text_composition.h"
#include "view/input/text_edit_tracker.h"
#include "view/input/text_edit_view.h"

namespace mv::testing {

class TextEditHost : public ITextEditView, public IMVDocumentObserver {
 public:
  static constexpr int kWidth = 480;
  static constexpr int kHeight = 320;
  static constexpr UINT_PTR kCaretTimer = 100;

  TextEditHost() {
    mv::ResetWindowSystem();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &TextEditHost::WindowProc;
    wc.lpszClassName = u"TextEditHost";
    RegisterClassExW(&wc);
    m_window = CreateWindowExW(0, u"TextEditHost", u"", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr,
                               nullptr, nullptr, this);
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetFocus(m_window);
    m_backBuffer = std::make_unique<CMVBmpDC>(&document.GetIndexDecoder(), RECT{0, 0, kWidth, kHeight});
    m_mapper = CMVTool(254, 254, m_backBuffer.get());  // one device pixel per document unit
    m_mapper.SetVisibleRect(RECT{0, 0, kWidth, kHeight}, false);
    page = &document.AddPage(u"Page-1");
    shape = &AddShape(240, 170, 260, 120);
    text = static_cast<CMVText*>(shape->EnsureTextBlock());
    document.GetUndoManager().Clear();
    document.AddObserver(this);
    mv::PumpMessages();
  }

  ~TextEditHost() override {
    document.RemoveObserver(this);
    DestroyWindow(m_window);
    mv::ResetWindowSystem();
  }

  CMVDrawPaint& AddShape(double pinX, double pinY, double width, double height) {
    auto paint = std::make_unique<CMVDrawPaint>(page, static_cast<std::uint32_t>(document.NewObjectId()),
                                                MVDPoint{pinX, pinY}, width, height);
    paint->Init();
    return static_cast<CMVDrawPaint&>(document.AddObject(std::move(paint), *page, -1, nullptr));
  }

  // Sets the shape's text outside the history and lays it out.
  void SetText(std::u16string_view s) {
    text->SetTextString(s.data(), static_cast<std::int32_t>(s.size()));
    text->NormaliseFormatCounts(nullptr);
    text->UpdateLayout();
  }

  // Paints the whole window as a WM_PAINT does.
  void Repaint() {
    InvalidateRect(m_window, nullptr, FALSE);
    mv::PumpMessages();
  }

  // The window's pixels of a device rectangle, row by row, from one
  // composition of the screen (the window sits at the screen's origin).
  std::vector<COLORREF> Pixels(const RECT& r) const {
    cairo_surface_t* screen = mv::ComposeScreen();
    const unsigned char* data = cairo_image_surface_get_data(screen);
    const int stride = cairo_image_surface_get_stride(screen);
    std::vector<COLORREF> out;
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        const unsigned char* p = data + y * stride + x * 4;
        out.push_back(RGB(p[2], p[1], p[0]));
      }
    }
    cairo_surface_destroy(screen);
    return out;
  }

  // The device box of the shape's text block.
  RECT TextBox() const {
    MVQuad quad = text->RectToWorldQuad(MVDRect{0, 0, text->GetWidth(), text->GetHeight()}, &m_mapper);
    m_mapper.DocToDeviceQuad(quad, true);
    MVDRect b;
    quad.GetBounds(b, true);
    return RECT{static_cast<LONG>(b.left), static_cast<LONG>(b.top), static_cast<LONG>(b.right) + 1,
                static_cast<LONG>(b.bottom) + 1};
  }

  // The document point of a caret position of the edited text, `dy` units
  // down from the top of its line.
  MVDPoint PointOf(std::int32_t position, double dy = 2) const {
    const CMVTextLineList& lines = text->Lines();
    const std::int32_t line = lines.FindLine(position, false, 0);
    MVDPoint p = lines.GetCaretPoint(position, line, text->Widths());
    p.y += dy;
    return text->LocalToWorld(p, &m_mapper);
  }

  // --- ITextEditView ---------------------------------------------------------
  HWND GetEditWindow() override { return m_window; }
  CMVTool& GetCoordinateMapper() override { return m_mapper; }
  CMVPortDC& GetBackBufferDC() override { return *m_backBuffer; }
  CMVDocument& GetEditDocument() override { return document; }
  void DrawPage(CMVTool& mapper) override {
    ++pagePaints;
    CMVPortDC* dc = mapper.GetDC();
    {
      CMVDCAccess access(*dc);
      const RECT all{0, 0, kWidth, kHeight};
      ::FillSolidRect(access.get(), &all, RGB(255, 255, 255));
      const RECT box = TextBox();
      ::FillSolidRect(access.get(), &box, RGB(230, 230, 230));
    }
    for (CMVText* t : {text}) (void)t->Draw(mapper, 0);
  }
  void CopyBackBufferToWindow(const RECT& r) override {
    ++copies;
    HDC window = GetDC(m_window);
    CMVDCAccess source(*m_backBuffer);
    ::BitBlt(window, r.left, r.top, r.right - r.left, r.bottom - r.top, source.get(), r.left, r.top, SRCCOPY);
    ReleaseDC(m_window, window);
  }
  void EndDocumentChange(bool refresh) override { (void)document.EndChange(refresh); }
  void RefreshObject(CMVText&) override {
    ++refreshes;
    InvalidateRect(m_window, nullptr, FALSE);
  }
  // The document asks its views to redraw: at the next message pump.
  bool OnRefresh() override { return InvalidateRect(m_window, nullptr, FALSE) != 0; }
  void ScrollRectIntoView(const RECT& r, int mode) override {
    scrolledTo = r;
    scrollMode = mode;
  }
  void TrackAutoScroll(POINT device) override { autoScrollAt = device; }
  void SetEditCursor(int id, double angle) override {
    cursor = id;
    cursorAngle = angle;
  }
  void FollowHyperlink(std::int32_t id) override { followed = id; }
  void GlueFittedShapeToGuides(CMVPlaceObject&, int, int, int, int, double, double) override { ++glued; }
  TextEditTracker& GetTextEditTracker() override { return tracker; }
  CMVText* GetFirstSelectedText() override { return shapeSelected ? text : nullptr; }
  bool BeginTextEdit(CMVText* t, bool selectAll, bool draw, bool) override {
    if (!tracker.Begin(t, selectAll, draw)) return false;
    SetTimer(m_window, kCaretTimer, GetCaretBlinkTime(), nullptr);
    return true;
  }

  // The view's end of editing: composition cancelled, timer killed.
  void EndTextEdit() {
    composition.CancelComposition();
    KillTimer(m_window, kCaretTimer);
    tracker.End();
  }

  // Time stands still unless a test moves it, so the caret timer never
  // fires behind a test's back.
  FakeClock clock;
  ScopedClock scopedClock{clock};
  struct Formulas {
    Formulas() {
      mv::InstallFormulaCompiler();
      mv::InstallFormulaEngine();
      CMVText::RegisterTextBlockMaker();
    }
  };
  Formulas formulas;  // first: the shapes below need them
  CMVDocument document;
  CMVPage* page = nullptr;
  CMVDrawPaint* shape = nullptr;
  CMVText* text = nullptr;
  TextEditTracker tracker{*this};
  TextComposition composition{*this};
  bool shapeSelected = true;
  int pagePaints = 0;
  int copies = 0;
  int refreshes = 0;
  int glued = 0;
  int cursor = -1;
  double cursorAngle = 0;
  std::int32_t followed = 0;
  int scrollMode = 0;
  RECT scrolledTo{};
  POINT autoScrollAt{-1, -1};

 private:
  static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* host = reinterpret_cast<TextEditHost*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (host == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    return host->Handle(message, wParam, lParam);
  }

  LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(m_window, &ps);
        m_mapper.InvalidateVisibleArea();
        DrawPage(m_mapper);
        m_mapper.Reset();
        CopyBackBufferToWindow(RECT{0, 0, kWidth, kHeight});
        if (tracker.IsEditing()) {
          CMVScreenDC screen(&document.GetIndexDecoder(), ps.hdc);
          CMVTool onScreen = m_mapper;
          onScreen.AttachDC(&screen);
          tracker.Repaint(onScreen);
        }
        EndPaint(m_window, &ps);
        return 0;
      }
      case WM_KEYDOWN: {
        TextEditKey key;
        key.virtualKey = static_cast<int>(wParam);
        key.shift = GetKeyState(VK_SHIFT) < 0;
        key.ctrl = GetKeyState(VK_CONTROL) < 0;
        if (tracker.IsEditing() && tracker.HandleKey(key)) return 0;
        break;
      }
      case WM_CHAR:
        if (tracker.IsEditing()) return tracker.TypeChar(static_cast<char16_t>(wParam));
        break;
      case WM_TIMER:
        if (wParam == kCaretTimer) tracker.BlinkCaret();
        return 0;
      case WM_INPUTLANGCHANGE: return composition.OnInputLangChange(wParam, lParam);
      case WM_IME_STARTCOMPOSITION: return composition.OnImeStartComposition(wParam, lParam);
      case WM_IME_COMPOSITION: return composition.OnImeComposition(wParam, lParam);
      case WM_IME_ENDCOMPOSITION: return composition.OnImeEndComposition(wParam, lParam);
      case WM_IME_NOTIFY: return composition.OnImeNotify(wParam, lParam);
      default: break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
  }

  HWND m_window = nullptr;
  std::unique_ptr<CMVBmpDC> m_backBuffer;
  CMVTool m_mapper;
};

}  // namespace mv::testing
