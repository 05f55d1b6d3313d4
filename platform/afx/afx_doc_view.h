// The document/view core of the command route: a document holds its views,
// a view hands commands it does not take to its document, a frame hands
// them first to its active view and last to the application.
#pragma once

#include <vector>

#include "platform/afx/afx_wnd.h"

class CView;

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)

 public:
  CDocument() = default;
  ~CDocument() override;

  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(LPCTSTR title);
  const CString& GetPathName() const { return m_strPathName; }
  // The file the document is stored in; the title becomes its file name and
  // the path joins the application's recent-file list when asked.
  virtual void SetPathName(LPCTSTR path, BOOL addToMRU = TRUE);
  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified; }

  // Views: a view belongs to at most one document.
  void AddView(CView* view);
  void RemoveView(CView* view);
  const std::vector<CView*>& Views() const { return m_views; }
  // Tells every view but the sender that the document changed.
  void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);
  virtual void OnChangedViewList() {}

 protected:
  CString m_strTitle;
  CString m_strPathName;
  BOOL m_bModified = FALSE;

  DECLARE_MESSAGE_MAP()

 private:
  std::vector<CView*> m_views;
};

class CView : public CWnd {
  DECLARE_DYNAMIC(CView)

 public:
  CView() = default;
  ~CView() override;

  CDocument* GetDocument() const { return m_pDocument; }
  // The view's own map first, then its document's.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // The document changed (sender: the view that changed it, null for none).
  // Repaints by default.
  virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
  virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
  virtual void OnActivateView(BOOL activate, CView* activateView, CView* deactiveView);

 protected:
  LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);

  CDocument* m_pDocument = nullptr;
  friend class CDocument;

  DECLARE_MESSAGE_MAP()
};

