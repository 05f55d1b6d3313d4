// Document templates: what kind of document a template makes, in which
// frame and view, with which menu, accelerators and document string (seven
// fields separated by line feeds: window title, document name, File New
// name, filter name, filter extension, registry type id, registry type
// name). A multi-document template keeps any number of documents, each in
// one or more frames sharing the template's menu and accelerators.
#pragma once

#include "platform/afx/afx_coll.h"
#include "platform/afx/afx_doc_view.h"

class CFrameWnd;

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)

 public:
  enum DocStringIndex {
    windowTitle,
    docName,
    fileNewName,
    filterName,
    filterExt,
    regFileTypeId,
    regFileTypeName,
  };
  // How well a template fits a file, best last. The document manager keeps
  // the first template with the highest answer and stops at yesAlreadyOpen.
  enum Confidence {
    noAttempt,
    maybeAttemptForeign,
    maybeAttemptNative,
    yesAttemptForeign,
    yesAttemptNative,
    yesAlreadyOpen,
  };

  ~CDocTemplate() override;

  // Loads the document string (resource m_nIDResource) unless one was set.
  virtual void LoadTemplate();
  void SetDocStrings(LPCTSTR strings) { m_strDocStrings = strings ? strings : u""; }
  // One field of the document string; FALSE (and empty) when absent.
  virtual BOOL GetDocString(CString& out, DocStringIndex index) const;

  virtual POSITION GetFirstDocPosition() const = 0;
  virtual CDocument* GetNextDoc(POSITION& position) const = 0;
  virtual void AddDocument(CDocument* doc);
  virtual void RemoveDocument(CDocument* doc);

  // yesAlreadyOpen (with `match`) for a document of this template opened
  // from the same file; yesAttemptNative when the file's extension is one
  // of the filter extensions; yesAttemptForeign otherwise.
  virtual Confidence MatchDocType(LPCTSTR path, CDocument*& match);
  // A new document of the document class, added to this template; null
  // when the class cannot be created.
  virtual CDocument* CreateNewDocument();
  // A frame (loaded from m_nIDResource) holding a new view of `doc`;
  // `other` is a frame to copy (Window New). Null on failure.
  virtual CFrameWnd* CreateNewFrame(CDocument* doc, CFrameWnd* other);
  virtual void InitialUpdateFrame(CFrameWnd* frame, CDocument* doc, BOOL makeVisible = TRUE);

  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL endSession);
  // A new document (null path) or the file opened; null on failure, after
  // telling the user.
  virtual CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) = 0;
  // The document name followed by the untitled count plus one ("Drawing1"),
  // or "Untitled".
  virtual void SetDefaultTitle(CDocument* doc) = 0;

  UINT GetResourceId() const { return m_nIDResource; }

  UINT m_nIDResource;
  const CRuntimeClass* m_pDocClass;
  const CRuntimeClass* m_pFrameClass;
  const CRuntimeClass* m_pViewClass;
  CString m_strDocStrings;
  HMENU m_hMenuInPlace = nullptr;

 protected:
  CDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
               const CRuntimeClass* viewClass);

  // Opens or creates the document in a new frame; shared by the subclasses.
  CDocument* OpenInNewFrame(CDocument* doc, LPCTSTR path, BOOL makeVisible);
};

class CMultiDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CMultiDocTemplate)

 public:
  CMultiDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                    const CRuntimeClass* viewClass);
  ~CMultiDocTemplate() override;

  // Also loads the shared menu and accelerator table of m_nIDResource.
  void LoadTemplate() override;
  POSITION GetFirstDocPosition() const override;
  CDocument* GetNextDoc(POSITION& position) const override;
  void AddDocument(CDocument* doc) override;
  void RemoveDocument(CDocument* doc) override;
  CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) override;
  void SetDefaultTitle(CDocument* doc) override;

  int GetDocumentCount() const { return static_cast<int>(m_docList.GetCount()); }

  HMENU m_hMenuShared = nullptr;  // the menu of this template's frames; owned
  HACCEL m_hAccelTable = nullptr;  // their accelerators; owned
  UINT m_nUntitledCount = 0;       // untitled documents made so far

 protected:
  CPtrList m_docList;
};

// One document at a time, in the application's main frame.
class CSingleDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CSingleDocTemplate)

 public:
  CSingleDocTemplate(UINT resourceId, const CRuntimeClass* docClass, const CRuntimeClass* frameClass,
                     const CRuntimeClass* viewClass);
  ~CSingleDocTemplate() override;

  POSITION GetFirstDocPosition() const override;
  CDocument* GetNextDoc(POSITION& position) const override;
  void AddDocument(CDocument* doc) override;
  void RemoveDocument(CDocument* doc) override;
  // Reuses the open document (asking to save it first) in its frame.
  CDocument* OpenDocumentFile(LPCTSTR path, BOOL makeVisible = TRUE) override;
  void SetDefaultTitle(CDocument* doc) override;

 protected:
  CDocument* m_pOnlyDoc = nullptr;
};
