// CMavelDoc: the drawing document of the program's MDI windows. It joins
// the class library's document (frames, views, titles, the save question)
// with the document model it owns, and carries every way a drawing is read
// from and written to a file. The file-type classes (doc_classes.h) replace
// how a file is read; saving and export stay those of this class.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "docwindows/document_host.h"
#include "model/document/mv_document.h"
#include "platform/afx/afx_doc_view.h"

class CMavelDoc;
class CMVPage;
class CBaseView;

// The document model of a drawing document: what the model asks of its
// window side (the login of a protected document) goes to the document.
class CMavelModel : public CMVDocument {
 public:
  explicit CMavelModel(CMavelDoc& owner) : m_owner(owner) {}
  CMavelDoc& GetOwner() const { return m_owner; }
  bool CheckAccess() override;

 private:
  CMavelDoc& m_owner;
};

// The program's base document: no data of its own; the modified flag is
// stored and nothing else (embedded items are not flagged).
class CBaseDocument : public CDocument {
  DECLARE_DYNAMIC(CBaseDocument)

 public:
  void SetModifiedFlag(BOOL modified = TRUE) override { m_bModified = modified; }
};

namespace mv {
// Why the last save or export of a document failed; empty after success.
struct SaveFailure {
  std::u16string path;
  std::string reason;
};
// Validation of a login against a document's access list, as the login
// dialog calls it: a first call with an empty user and `initialise` only
// remembers the list and answers false; later calls answer whether the
// pair is granted (a refusal shows the invalid-login message).
bool ValidateDocumentLogin(const std::u16string& user, const std::u16string& password, bool initialise,
                           CMVAccessList* list);
// Asks for a login of a protected document; installed by the program (the
// login dialog) or a test. Without one nobody is let in.
using LoginPrompt = std::function<bool(CMVAccessList& list)>;
void SetLoginPrompt(LoginPrompt prompt);
}  // namespace mv

class CMavelDoc : public CBaseDocument {
  DECLARE_DYNCREATE(CMavelDoc)

 public:
  CMavelDoc();
  ~CMavelDoc() override;

  // The model part; always reached through the document.
  CMVDocument& GetModel() const { return *m_model; }

  // ---- the class library's document operations ----
  BOOL OnNewDocument() override;
  BOOL OnOpenDocument(LPCTSTR path) override;
  // Writes the native document; the target is replaced only by a complete
  // file. Failure keeps the document modified.
  BOOL OnSaveDocument(LPCTSTR path) override;
  BOOL DoFileSave() override;
  void SetPathName(LPCTSTR path, BOOL addToMRU = TRUE) override;
  BOOL CanCloseFrame(CFrameWnd* frame) override;
  // Window numbers counted per page: the first window on a page has none,
  // the second ":1", the third ":2".
  void UpdateFrameCounts() override;
  BOOL IsModified() override;
  void SetModifiedFlag(BOOL modified = TRUE) override;

  // ---- own operations ----
  // Reads a native file at `path` into a fresh model; reports its errors.
  virtual bool Load(const std::string& path);
  // Used by the template classes only.
  virtual void SetTemplatePath(const std::u16string&) {}
  virtual void MakeUntitled() {}
  const std::u16string& GetTemplatePath() const { return m_templatePath; }

  // After a body was read: default layer colours when every layer has the
  // same colour, the first page shown, unmodified, ready to draw.
  void AfterLoad();
  // The first drawing view shows page 0, which becomes the current page.
  void ShowFirstPage();
  std::int32_t GetCurrentPageId() const { return m_currentPageId; }
  void SetCurrentPageId(std::int32_t id) { m_currentPageId = id; }
  bool IsReadyToDraw() const { return m_readyToDraw; }

  // Window title for one of the document's frames, without the ":n".
  CString GetFrameTitle(CFrameWnd* frame) const;
  // The title up to its last dot (frame titles) or its first dot.
  CString GetTitleBeforeLastDot() const;
  CString GetTitleStem() const;

  // ---- saving and export (save_as.cpp) ----
  // The last save format: 0 earlier native, 1 native, 2 native XML.
  std::int32_t GetLastSaveFormat() const { return m_lastSaveFormat; }
  void SetLastSaveFormat(std::int32_t format) { m_lastSaveFormat = format; }
  // The path, or the title followed by ".mvd".
  std::u16string GetSaveName() const;
  // Format 0 is the last save format; 1 native, 16 earlier native, 0x10000
  // native XML. With `ask` (or no path) the save dialog chooses.
  bool SaveDocumentAs(std::u16string path, std::int32_t format, bool ask, bool setPath);
  // Kind 2 (native template); the document's path and flag stay.
  bool SaveAsTemplate(std::u16string name, std::int32_t kind, bool ask);
  // The dispatcher: writes the document in the format of `kind`.
  bool ExportToFormat(const std::u16string& path, std::int32_t kind, bool showOptions);
  // The export dialog over the kinds of `mask`; the chosen kind or 0.
  std::int32_t ExportWithDialog(std::int32_t mask, const std::u16string& defaultExtension);
  // By path (its extension decides) or dialog.
  bool ExportFile(std::u16string path, bool ask, bool showOptions);
  // The native template body into `path` (header "MAVELONT").
  bool WriteTemplate(const std::string& path);
  const mv::SaveFailure& GetLastFailure() const { return m_lastFailure; }

  // Commands.
  void OnFileSave();
  void OnFileSaveAs();
  void OnFileSaveCopy();
  void OnFileSaveAsTemplate();
  void OnExportPdf();
  void OnExportEps();
  void OnExportGraphic();

  static constexpr UINT kCmdSaveCopy = 57611;
  static constexpr UINT kCmdSaveAsTemplate = 33036;
  static constexpr UINT kCmdExportPdf = 37411;
  static constexpr UINT kCmdExportEps = 37502;
  static constexpr UINT kCmdExportGraphic = 33059;

 protected:
  // A fresh model for reading into; replaces the current one.
  CMVDocument& ResetModel();
  // A message of application text `number` with the path put in.
  static void ShowPathMessage(int number, const std::u16string& path, UINT icon);
  // Reads a foreign file through the host's importer into a fresh model.
  bool ImportWith(std::int32_t kind, const std::u16string& path);

  std::unique_ptr<CMavelModel> m_model;
  std::int32_t m_lastSaveFormat = 1;
  bool m_readyToDraw = true;
  bool m_startSlideShow = false;
  std::u16string m_templatePath;
  std::int32_t m_currentPageId = 0;
  mv::SaveFailure m_lastFailure;

  DECLARE_MESSAGE_MAP()
};

namespace mv {
// Application text `number` (the host's, else the program's resources).
std::u16string DocText(int number);
// The view's page as the frames' titles name it; null without one.
CMVPage* ShownPage(const CMavelDoc& doc, const CBaseView* view);
}  // namespace mv
