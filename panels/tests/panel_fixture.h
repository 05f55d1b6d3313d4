// A main frame with docking, a drawing document open in it, a registry of
// its own and the docked forms' resources: the panels as the program has
// them.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "docwindows/mavel_doc.h"
#include "panels/panel_framework.h"
#include "platform/afx/afx_win_app.h"
#include "platform/base/clock.h"
#include "platform/registry/registry_store.h"
#include "uiframework/mvs_frame_wnd.h"
#include "view/core/mavel_view.h"

class CMVShape;

namespace mv::paneltests {

class PanelApp : public CWinApp {
 public:
  PanelApp() : CWinApp(u"Panel Test") {}
};

// The form ids of each panel of a bar, in stack and tab order.
using BarForms = std::vector<std::vector<UINT>>;

class PanelFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;
  // The headless screen; a test on a real display starts that instead.
  virtual void StartWindowSystem();

  CMVDocument& Model() { return m_doc->GetModel(); }
  CMVShape& Box(double x0, double y0, double x1, double y1);
  // A dialog bar docked at the right with panels holding these forms;
  // `width` pixels wide, or the default width for 0.
  CDragDlg& MakeBar(const BarForms& forms, int width = 0);
  static BarForms FormsOf(const CDragDlg& bar);
  // Drags with the left button through the points, one move each.
  void Drag(std::initializer_list<POINT> path);
  // The middle of a panel's tab, in screen coordinates.
  static POINT TabCentre(CPanelDpHolder& panel, int tab);
  void Settle();
  // The program's idle pass: the forms update from the selection.
  void Idle();
  // Queued input through the application's pre-translation, as its loop does.
  void AppPump();
  // Compares the form's area of the headless screen with the reference
  // picture `name` of the test data (at most 2 levels apart a channel); with
  // MV_WRITE_REFERENCE_IMAGES set the reference is written instead.
  static void ExpectFormAsBefore(const CDlgForm& form, const std::string& name);

  PanelApp m_app;
  CMDIFrameWnd* m_frame = nullptr;
  CMavelDoc* m_doc = nullptr;
  CMavelView* m_view = nullptr;
  mv::FakeClock m_clock;
  mv::ScopedClock m_clockScope{m_clock};
  std::filesystem::path m_dir;
  std::unique_ptr<mv::RegistryStore> m_store;
  std::unique_ptr<mv::ScopedRegistry> m_scope;
};

}  // namespace mv::paneltests
