// A drawing document shown in a CMavelView inside a headless top-level
// window, with the editing commands registered: commands go in through the
// view's OnCmdMsg as the menus send them, their update handlers answer a
// recording CCmdUI.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docwindows/mavel_doc.h"
#include "platform/afx/afx_win_app.h"
#include "view/core/mavel_view.h"

class CMVShape;

namespace cmdtests {

class CommandsApp : public CWinApp {
 public:
  CommandsApp() : CWinApp(u"Commands Test") {}
};

// What an update handler did to the item.
struct ItemState {
  bool enabled = true;
  int checked = -1;  // -1: left alone
  std::u16string text;
};

class CommandsFixture : public ::testing::Test {
 protected:
  static constexpr int kClientWidth = 640;
  static constexpr int kClientHeight = 480;

  static void SetUpTestSuite();
  // Each suite registers the extensions it tests.
  static void TearDownTestSuite() { UnregisterAllViewExtensions(); }
  // Before the first window: the headless window system unless overridden.
  virtual void StartWindowSystem() {}
  void SetUp() override;
  void TearDown() override;

  CMVDocument& Model() { return m_doc->GetModel(); }
  CMVPage& Page() { return *Model().GetPageAt(0); }
  // A filled box on the page, in document units, optionally with text.
  CMVShape& Box(double x0, double y0, double x1, double y1, std::u16string_view label = {});
  CMVShape& Line(MVDPoint from, MVDPoint to);
  // Runs a command as a menu item would; whether a handler took it.
  bool Run(UINT command);
  // The state the command's update handler gives its item.
  ItemState Update(UINT command);
  void Select(std::initializer_list<CMVCommonObj*> objects);
  // Objects of a container, back to front.
  std::vector<CMVPaint*> Members(CMVMasterGroup& container);

  CommandsApp m_app;
  CMavelDoc* m_doc = nullptr;
  CWnd m_host;
  CMavelView* m_view = nullptr;  // owned by its window
  std::vector<std::u16string> m_messages;  // message boxes shown
};

}  // namespace cmdtests
