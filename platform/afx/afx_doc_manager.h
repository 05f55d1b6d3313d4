// The document manager: the application's list of document templates,
// File New and File Open, opening a file with the template that fits it
// best, the file-name prompts, saving and closing all documents, and the
// shell's DDE commands ([open("...")], [print("...")], [printto(...)]).
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/afx/afx_doc_template.h"

namespace mv {
// What the document manager asks of a file dialog.
struct FilePromptRequest {
  bool open = true;       // an Open dialog; otherwise Save As
  CString title;          // the dialog's caption
  CString fileName;       // in: the proposed name; out: the chosen path (the first one)
  // out, with OFN_ALLOWMULTISELECT on an Open dialog: every chosen path in
  // the dialog's order (a prompt that leaves it empty chose `fileName` only)
  std::vector<CString> fileNames;
  CString filter;         // "Name (*.ext)|*.ext|...|" pairs, All Files last for Open
  CString defaultExt;     // without the dot
  CString initialFolder;  // empty: the dialog's own choice
  DWORD filterIndex = 1;  // in: the filter line shown first (1-based); out: the line chosen
  DWORD flags = 0;
  HWND owner = nullptr;
  // An Open dialog with a preview pane: the picture of a path (the dialog
  // deletes it), and the pane's "Show preview" box, in and out.
  std::function<HBITMAP(const std::u16string& path)> preview;
  bool previewOn = true;
};
// Installs the file dialog (the program's common dialog, or a test's
// answerer): true with request.fileName set when the user chose a file.
// Without one (or after null) the common open and save dialogs are shown.
void SetFilePrompt(std::function<bool(FilePromptRequest&)> prompt);
// Asks the installed file dialog (or the common one) with a request the
// caller filled; true with request.fileName set when a file was chosen.
bool RunFilePrompt(FilePromptRequest& request);
// Chooses among several templates for File New (the "New" dialog); null
// answers cancel. Without one the first template is taken.
void SetNewTemplateChooser(std::function<CDocTemplate*(const std::vector<CDocTemplate*>&)> chooser);
}  // namespace mv

class CDocManager : public CObject {
  DECLARE_DYNAMIC(CDocManager)

 public:
  CDocManager();
  ~CDocManager() override;
  CDocManager(const CDocManager&) = delete;
  CDocManager& operator=(const CDocManager&) = delete;

  // Takes ownership; templates are asked in the order they were added.
  virtual void AddDocTemplate(CDocTemplate* docTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& position) const;
  int GetDocTemplateCount() const { return static_cast<int>(m_templateList.GetCount()); }
  virtual int GetOpenDocumentCount();

  // Asks every template (MatchDocType) and keeps the first with the
  // highest confidence; a document already open from the file has its
  // first frame activated instead. Null when nothing opened, after telling
  // the user.
  virtual CDocument* OpenDocumentFile(LPCTSTR path);
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL endSession);
  // The file dialog for a template's filter (or all templates' filters).
  virtual BOOL DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL openFileDialog,
                                CDocTemplate* docTemplate);
  // File New: the one template, or the one chosen among several; returns
  // the new document or null.
  virtual CDocument* OnFileNew();
  virtual void OnFileOpen();
  // Carries out a shell command; FALSE when the text is not one of the
  // commands or the document could not be opened.
  virtual BOOL OnDDECommand(LPCTSTR command);

 protected:
  CPtrList m_templateList;
};
