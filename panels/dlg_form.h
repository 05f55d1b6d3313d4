// CDlgForm: a small property page shown as a tab of a docked panel. It
// holds no model data: each idle pass it asks the main window's command
// routing about its controls (the drawing view answers with a pointer to
// the value) and it sends every change the user makes to the active view.
#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "dialogs/dialog_form_cmd_ui.h"
#include "docwindows/document_watcher.h"
#include "platform/afx/afx_property_sheet.h"

class CMavelView;

class CDlgForm : public CPropertyPage, public mv::IControlTextTarget, public CDocumentWatcher {
  DECLARE_DYNAMIC(CDlgForm)

 public:
  // The form id is the template, the tab caption's string and the form's
  // identity everywhere; `parent` is the panel that holds it.
  CDlgForm(UINT formId, CWnd* parent);

  // Makes the window from the template `formId` as a child of `parent`.
  virtual BOOL CreateForm(CWnd* parent, UINT formId);
  // A new form of the same class and id with its window made in `parent`.
  virtual CDlgForm* CloneInto(CWnd* parent) = 0;
  virtual void HideForm();
  // Puts a value the view answered into a control; what `value` points to
  // depends on the id.
  virtual void SetControlValue(int controlId, const void* value);
  // The update pass: asks the routing about each control of the form.
  virtual void UpdateControls();
  virtual void OnEnterKey(int controlId);
  virtual void OnEscapeKey(int controlId);
  virtual void OnTabKey(int controlId);
  virtual void ReturnFocusToView();
  // A form that shows a document lets go of it here, before anything can
  // repaint; the next update pass finds the active one again.
  void OnDocumentGoing(CMavelDoc&) override {}

  UINT GetFormId() const { return m_formId; }
  const CString& GetCaption() const { return m_caption; }
  bool IsInitialised() const { return m_initialised; }
  void SetUpdateEnabled(bool on) { m_updateEnabled = on; }

  // The command-update object hands values over as text pointers.
  void SetControlText(int controlId, LPCTSTR text) override { SetControlValue(controlId, text); }
  // Enter and Escape go to the hooks only: a form never presses a default
  // or cancel button.
  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  BOOL OnInitDialog() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Runs the command update of each id against the main window.
  void RunUpdates(std::initializer_list<UINT> ids);
  // The form's rows below the panel's page area (a strip of tabs in several
  // rows takes its height) are reached by a vertical scroll bar and the wheel.
  void UpdateScrollRange();
  void ScrollTo(int y);
  int ContentHeight() const;
  // From now on a form shorter than its template still shows the controls
  // of `row`: they move up by what the height lacks and `list` above them
  // gives it up.
  void AnchorBottomRow(UINT list, std::initializer_list<UINT> row);

  UINT m_formId;
  CString m_caption{u"No Caption"};
  bool m_initialised = false;
  bool m_updateEnabled = false;
  CWnd* m_panel;
  HWND m_previousFocus = nullptr;
  CSize m_minTrack;  // the window's size after initialisation
  int m_contentHeight = 0;  // the client height down to the last row
  int m_scrollY = 0;        // how far the rows are scrolled up

 private:
  void PlaceBottomRow(int height);

  // The list first, then the row, each with its place in the template.
  std::vector<std::pair<HWND, RECT>> m_anchored;
  int m_templateHeight = 0;
};

namespace mv {
// The drawing view of the main frame's active child frame; null when none.
CMavelView* ActiveDrawingView();
// Sends "Command With Data" (id, value) to the active view; false when
// there is none. The value lives in the caller's memory: always sent.
bool SendCommandWithData(UINT controlId, const void* value);
}  // namespace mv
