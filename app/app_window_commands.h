// The application's commands on the interface as a whole: showing the
// toolbars and the status bar, closing and cycling the document windows,
// saving the workspace, pausing a running script and importing files. They reach this target
// when no view, frame or document took them.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/afx/afx_cmd_target.h"

class CView;

class CAppWindowCommands : public CCmdTarget {
 public:
  static constexpr UINT kStatusBar = 37424;
  static constexpr UINT kFirstToolbar = 35400, kLastToolbar = 35417;
  static constexpr UINT kCloseWindow = 37464, kCloseAllWindows = 37465, kNextWindow = 37503,
                        kNextWindowKey = 33063, kPreviousWindow = 37504;
  static constexpr UINT kSaveWorkspace = 33030;
  static constexpr UINT kPauseScript = 35237;
  static constexpr UINT kImportGraphics = 33064, kImportNativeXml = 37407, kImportVisioXml = 37506,
                        kImportPowerPoint = 37406;

  // The toolbar a toolbar command shows or hides.
  static UINT ToolbarOfCommand(UINT command);
  // Every view of every open document, in document then view order.
  static std::vector<CView*> AllViews();
  static CView* ActiveView();

  void OnStatusBar();
  void OnUpdateStatusBar(CCmdUI* ui);
  void OnToolbar(UINT command);
  void OnUpdateToolbar(CCmdUI* ui);
  void OnCloseWindow();
  void OnCloseAllWindows();
  void OnUpdateCloseAllWindows(CCmdUI* ui);
  void OnNextWindow();
  void OnPreviousWindow();
  void OnUpdateNeedsView(CCmdUI* ui);
  void OnSaveWorkspace();
  void OnPauseScript();
  void OnUpdatePauseScript(CCmdUI* ui);
  void OnImport(UINT command);
  // The import dialog over the formats of `mask`, `initial` chosen first;
  // the chosen file opens as every file the program opens.
  static void OpenWithImportDialog(std::int32_t mask, std::int32_t initial);

 private:
  // The view active before the last switch: Ctrl+Tab held down goes back
  // to it. Compared only, never dereferenced: it may have closed since.
  const CView* m_previousView = nullptr;

  DECLARE_MESSAGE_MAP()
};
