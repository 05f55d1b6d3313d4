// CMVDialog: the base of the program's dialogs. On top of the class
// library's dialog it answers F1 and the help button (control 1399, the
// small button most templates carry in their lower left corner) by looking
// the dialog's help id up in the one help-topic table shared by dialogs and
// property-sheet pages. The help behaviour lives in the mixin CMVHelpShow,
// which the property sheet base carries too.
#pragma once

#include <memory>
#include <span>
#include <string_view>

#include "platform/afx/afx_dialog.h"

// Control id of the help button in dialog templates.
inline constexpr int kHelpButtonId = 1399;

// One row of the help-topic table: a dialog or page template number and the
// page of the compiled manual that describes it (empty: the manual's start).
struct DialogHelpTopic {
  int id;
  std::u16string_view topic;
};
// The rows in lookup order; the first row with an id decides.
std::span<const DialogHelpTopic> DialogHelpTopicTable();
// The first row with that id, or null.
const DialogHelpTopic* FindDialogHelpTopic(int id);

class CMVHelpShow {
 public:
  explicit CMVHelpShow(int helpId = -1) : m_helpId(helpId) {}
  virtual ~CMVHelpShow() = default;

  // Opens the topic of GetHelpId(); nothing for -1 or an id without a row.
  virtual void ShowContextHelp();
  virtual int GetHelpId() { return m_helpId; }
  // Opens the row's topic in the default manual.
  virtual void OpenHelpTopic(const DialogHelpTopic& row);

 protected:
  int m_helpId;  // -1: no help
};

namespace mv {
// The icon button that takes over control 1399 (or is made by a sheet):
// a plain push button sending BN_CLICKED to its dialog.
class HelpButton : public CWnd {
 public:
  HelpButton() = default;
};
}  // namespace mv

class CMVDialog : public CDialog, public CMVHelpShow {
  DECLARE_DYNAMIC(CMVDialog)

 public:
  CMVDialog() : CMVHelpShow(-1) {}
  // The template number is also the help id.
  explicit CMVDialog(UINT idTemplate, CWnd* parent = nullptr);
  ~CMVDialog() override;

  BOOL OnInitDialog() override;
  BOOL DestroyWindow() override;

  mv::HelpButton* GetHelpButton() const { return m_helpButton.get(); }

 protected:
  BOOL OnHelpInfo(HELPINFO* info);
  void OnDestroy();
  void OnHelpButton() { ShowContextHelp(); }

  std::unique_ptr<mv::HelpButton> m_helpButton;  // subclasses control 1399 from OnInitDialog until destruction

  DECLARE_MESSAGE_MAP()
};
