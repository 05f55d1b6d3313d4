// The program's document manager and its document template. The manager
// walks every drawing document of every template (one shared walk for all
// callers), makes File New's document with the first template, and hands
// closed documents to the backup copies it keeps as their auto-save
// manager. The template picks the document class for a file by the
// file's detected kind.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "docwindows/auto_save.h"
#include "platform/afx/afx_doc_manager.h"

class CMavelDoc;

class CMavelDocManager : public CDocManager, public CMVAutoSaveManager {
 public:
  explicit CMavelDocManager(std::u16string backupFolder);
  ~CMavelDocManager() override;

  // The application's manager, when it is one of these.
  static CMavelDocManager* Get();

  CMavelDoc* GetFirstDocument();
  CMavelDoc* GetNextDocument();
  CMavelDoc* GetDocumentAt(int index) const;
  CMavelDoc* GetLastNewDocument() const { return m_lastNew; }
  // Untitled drawings named so far, by every drawing template together.
  UINT& UntitledCount() { return m_untitledCount; }

  // The first template makes a new untitled document; no template choice.
  CDocument* OnFileNew() override;
  void CloseAllDocuments(BOOL endSession) override;
  // The document's backup copy is deleted and dropped from the list.
  using CMVAutoSaveManager::DocumentClosed;
  void DocumentClosed(CMavelDoc& document);
  // Registers every modified document and writes the backup copies.
  void BackupModifiedDocuments(const std::u16string& untitledName);

  // The kind of the file being opened (0 when unknown): read once by the
  // first template asked.
  void SetFileKindBeingOpened(std::int32_t kind) { m_fileKind = kind; }
  std::int32_t TakeFileKindBeingOpened() {
    const std::int32_t kind = m_fileKind;
    m_fileKind = 0;
    return kind;
  }
  // Run after all documents closed (the find engine drops its targets).
  void SetAfterCloseAll(std::function<void()> step) { m_afterCloseAll = std::move(step); }
  // Run when a document closes or its model is replaced, while the old
  // model still exists (the document's script level goes with it).
  void SetOnModelClosing(std::function<void(CMavelDoc&)> step) { m_onModelClosing = std::move(step); }

 private:
  POSITION m_templateCursor = nullptr;
  CDocTemplate* m_currentTemplate = nullptr;
  POSITION m_docCursor = nullptr;
  CMavelDoc* m_lastNew = nullptr;
  UINT m_untitledCount = 0;
  std::int32_t m_fileKind = 0;
  std::function<void()> m_afterCloseAll;
  std::function<void(CMavelDoc&)> m_onModelClosing;
};

class CMavelDocumentTemplate : public CMultiDocTemplate {
  DECLARE_DYNAMIC(CMavelDocumentTemplate)

 public:
  using CMultiDocTemplate::CMultiDocTemplate;

  // yesAlreadyOpen for a document opened from the same path (letter case
  // ignored); yesAttemptNative when the file's kind belongs to this
  // template's document class; noAttempt otherwise.
  Confidence MatchDocType(LPCTSTR path, CDocument*& match) override;
  void SetDefaultTitle(CDocument* doc) override;
  // The default title, then the untitled count raised.
  void SetNextDefaultTitle(CDocument* doc);
};

// The template of edit-group windows: it makes frames for documents that
// are open already and never opens a file.
class CEditGroupTemplate : public CMultiDocTemplate {
  DECLARE_DYNAMIC(CEditGroupTemplate)

 public:
  using CMultiDocTemplate::CMultiDocTemplate;
  Confidence MatchDocType(LPCTSTR, CDocument*& match) override {
    match = nullptr;
    return noAttempt;
  }
  CDocument* OpenDocumentFile(LPCTSTR, BOOL) override { return nullptr; }
};

namespace mv {
// The document class name that opens files of `kind`; null for none.
const char* DocumentClassForKind(std::int32_t kind);
}  // namespace mv
