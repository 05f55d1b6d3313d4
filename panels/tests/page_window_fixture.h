// A drawing document opened the program's way in a page window of a main
// MDI frame, with the view's scrolling, mouse, text editor and rulers
// installed, and reading of the rulers' pixels from the composed screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "docwindows/doc_manager.h"
#include "docwindows/frames.h"
#include "docwindows/mavel_doc.h"
#include "panels/ruler_bar.h"
#include "platform/afx/afx_mdi.h"
#include "platform/afx/afx_win_app.h"
#include "view/core/mavel_view.h"

namespace mv::paneltests {

class PageWindowApp : public CWinApp {
 public:
  PageWindowApp() : CWinApp(u"Page Window Test") {}
};

// One row or column of a ruler as shown on the screen: pixels along its
// axis at a fixed depth, or across its thickness at a fixed position.
using PixelLine = std::vector<COLORREF>;

class PageWindowFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;
  // A headless screen by default; display tests start a real one.
  virtual void StartWindowSystem();

  CMavelDoc* NewDocument();
  CMavelView& View() { return *m_view; }
  CMVDocument& Model() { return m_doc->GetModel(); }
  CPageFrame& Frame() { return *m_pageFrame; }
  CRulerBar* Ruler(bool horizontal) { return dynamic_cast<CRulerBar*>(m_pageFrame->GetRuler(horizontal)); }

  // A window's rectangle in the page frame's client coordinates.
  RECT InFrame(HWND window) const;
  // Pixels of a ruler along its axis at `depth` across it (client
  // coordinates), read from the screen.
  PixelLine AlongRuler(bool horizontal, int depth);
  // Pixels across a ruler's thickness at `position` along it.
  PixelLine AcrossRuler(bool horizontal, int position);
  // Everything painted now, rulers included.
  void Settle();
  // Two boxes on the first page grouped and the group opened in a window
  // of its own; null when it did not open.
  CEditGroupFrame* OpenEditGroupWindow();

  PageWindowApp m_app;
  CMDIFrameWnd* m_frame = nullptr;
  CMavelDoc* m_doc = nullptr;
  CPageFrame* m_pageFrame = nullptr;
  CMavelView* m_view = nullptr;
};

}  // namespace mv::paneltests
