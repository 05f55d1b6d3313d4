// CSLCDialog: the search-in-library dialog. The user types a text and
// starts a search of the shape libraries; the search runs in the engine of
// a library bar, which the dialog prepares with a placeholder for the
// results. Modeless, made once by the application and hidden between uses.
#pragma once

#include <array>
#include <memory>
#include <mutex>

#include "dialogs/mv_dialog.h"

class CMVButtonControl;
class CMVEditControl;
class CMVProgressControl;
class CMVStaticTextControl;
class CSearchThreadBase;

class CSLCDialog : public CMVDialog {
 public:
  static constexpr UINT kTemplateId = 126;
  static constexpr int kEditId = 1435, kProgressId = 1436, kCounterId = 1438;

  explicit CSLCDialog(CWnd* parent = nullptr);
  ~CSLCDialog() override;

  // Makes the modeless window (template 126, registered on first use).
  BOOL Create();
  BOOL OnInitDialog() override;
  // Close and Escape: the end-of-search reset, then the dialog hides.
  void OnCancel() override;

  // Searches for the edit's text in a library bar.
  void OnSearch();
  // Empties the edit and the progress, disables Search; drops workers.
  void EndOfSearchReset();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void RefreshCounter();
  void DeleteWorkers();

  std::mutex m_resetLock;
  std::mutex m_counterLock;
  std::unique_ptr<CMVEditControl> m_edit;
  std::unique_ptr<CMVProgressControl> m_progress;  // not in the template: no effect
  std::unique_ptr<CMVStaticTextControl> m_counter;  // not in the template: no effect
  std::unique_ptr<CMVButtonControl> m_searchButton;
  // Folder-search workers; nothing in this program starts them.
  std::array<std::unique_ptr<CSearchThreadBase>, 3> m_workers;
};
