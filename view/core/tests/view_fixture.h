// A drawing document shown in a CMavelView inside a top-level window of the
// headless window system, with helpers that build shapes on its page and
// read the view's buffers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "docwindows/mavel_doc.h"
#include "platform/afx/afx_win_app.h"
#include "view/core/mavel_view.h"

class CMVShape;

namespace viewtests {

class ViewApp : public CWinApp {
 public:
  ViewApp() : CWinApp(u"View Test") {}
};

class ViewFixture : public ::testing::Test {
 protected:
  static constexpr int kClientWidth = 640;
  static constexpr int kClientHeight = 480;

  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  CMVDocument& Model() { return m_doc->GetModel(); }
  CMVPage& Page() { return *Model().GetPageAt(0); }
  // A filled box with a line of text, on the page, in document units.
  CMVShape& Box(double x0, double y0, double x1, double y1, COLORREF fill, std::u16string_view label = {});
  // A straight line on the page.
  CMVShape& Line(MVDPoint from, MVDPoint to);
  // The device point of a document point.
  POINT Device(MVDPoint p) { return m_view->GetTool().DocToDevice(p, true); }
  // The scene buffer's pixels, 4 bytes each (B, G, R, x).
  std::vector<std::uint8_t> SceneSnapshot() const;
  // The view window's client pixels, 4 bytes each (B, G, R, x).
  std::vector<std::uint8_t> WindowSnapshot() const;

  ViewApp m_app;
  CMavelDoc* m_doc = nullptr;
  CWnd m_host;
  CMavelView* m_view = nullptr;  // owned by its window
};

// Pixels of two snapshots of `width` pixels a row that differ outside
// `except`.
int CountDifferingOutside(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int width,
                          const RECT& except);

}  // namespace viewtests
