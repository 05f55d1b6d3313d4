// A drawing document shown in a CMavelView inside a top-level window of the
// headless window system, with every command group of the view registered,
// and helpers that build shapes on its page and run commands through the
// view's command routing.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "docwindows/mavel_doc.h"
#include "platform/afx/afx_win_app.h"
#include "view/core/mavel_view.h"

class CMVShape;

namespace commandtests {

class CommandsApp : public CWinApp {
 public:
  CommandsApp() : CWinApp(u"Commands Test") {}
};

// The state an update handler left on a command.
struct UpdateState : CCmdUI {
  int enabled = -1;
  int checked = -1;
  void Enable(BOOL on) override { enabled = on ? 1 : 0; }
  void SetCheck(int check) override { checked = check; }
};

class CommandsFixture : public ::testing::Test {
 protected:
  static constexpr int kClientWidth = 640;
  static constexpr int kClientHeight = 480;

  static void SetUpTestSuite();
  // Each suite registers the extensions it tests.
  static void TearDownTestSuite() { UnregisterAllViewExtensions(); }
  void SetUp() override;
  void TearDown() override;

  CMVDocument& Model() { return m_doc->GetModel(); }
  CMVPage& Page() { return *Model().GetPageAt(0); }
  // A filled box, with a line of text when given, in document units.
  CMVShape& Box(double x0, double y0, double x1, double y1, std::u16string_view label = {});
  CMVShape& Line(MVDPoint from, MVDPoint to);
  void Select(std::initializer_list<CMVShape*> shapes);
  // The command through the view's routing; false when nobody handled it.
  bool Run(UINT id) { return m_view->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr) != FALSE; }
  UpdateState Update(UINT id);

  CommandsApp m_app;
  CMavelDoc* m_doc = nullptr;
  CWnd m_host;
  CMavelView* m_view = nullptr;  // owned by its window
};

}  // namespace commandtests
