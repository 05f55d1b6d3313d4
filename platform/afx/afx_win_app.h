// CWinApp: the application object at the end of every command route, with
// the message loop and its idle passes.
#pragma once

#include <memory>
#include <vector>

#include "platform/afx/afx_recent_files.h"
#include "platform/afx/afx_templ.h"
#include "platform/afx/afx_wnd.h"
#include "platform/gdi/gdi_cairo.h"
#include "platform/registry/registry_types.h"

class CDocManager;
class CDocTemplate;
class CDocument;

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)

 public:
  explicit CWinApp(LPCTSTR appName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance() { return TRUE; }
  virtual int ExitInstance() { return m_exitCode; }
  // Idle work after the queue empties: pass 0 updates the command items of
  // the main window and its bars, and frees temporary window wrappers.
  // True while more idle passes are wanted.
  virtual BOOL OnIdle(LONG count);
  // Offers the message to the windows from its target up to the main
  // window; true when one of them took it.
  virtual BOOL PreTranslateMessage(MSG* msg);
  // One message through PreTranslateMessage and dispatch; false on WM_QUIT.
  virtual BOOL PumpMessage();
  // The message loop, with idle passes while the queue is empty; returns
  // ExitInstance's answer after WM_QUIT.
  virtual int Run();

  // Settings live under HKEY_CURRENT_USER\Software\<company>\<application>\<section>.
  // Until SetRegistryKey names the company, reads answer their defaults and
  // writes fail.
  void SetRegistryKey(LPCTSTR company);
  // The application's key or a section's key (created when missing), for
  // the caller to close; null without a registry key.
  HKEY GetAppRegistryKey();
  HKEY GetSectionKey(LPCTSTR section);
  UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue);
  BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);
  CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr);
  // A null entry removes the whole section; a null value removes the entry.
  BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);
  BOOL GetProfileBinary(LPCTSTR section, LPCTSTR entry, std::vector<BYTE>& data);
  BOOL WriteProfileBinary(LPCTSTR section, LPCTSTR entry, const BYTE* data, UINT bytes);

  // The recent-file list of `maxFiles` entries (none for 0), read from the
  // "Recent File List" section; SaveStdProfileSettings writes it back.
  void LoadStdProfileSettings(UINT maxFiles = 4);
  void SaveStdProfileSettings();
  virtual void AddToRecentFileList(LPCTSTR path);

  // Documents (afx_app_doc.cpp). The document manager is made on the first
  // AddDocTemplate and owns the templates.
  void AddDocTemplate(CDocTemplate* docTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& position) const;
  // Opens the file with the template that fits it best, or shows the
  // document already open from it; null when nothing opened.
  virtual CDocument* OpenDocumentFile(LPCTSTR path);
  // Asks about every modified document; FALSE when the user cancelled.
  virtual BOOL SaveAllModified();
  void CloseAllDocuments(BOOL endSession);
  int GetOpenDocumentCount();
  BOOL DoPromptFileName(CString& fileName, UINT titleId, DWORD flags, BOOL openFileDialog,
                        CDocTemplate* docTemplate);
  // File New, File Open, a recent file, Exit.
  void OnFileNew();
  void OnFileOpen();
  BOOL OnOpenRecentFile(UINT id);
  void OnAppExit();
  // A shell command from the single-instance channel ([open("...")] ...);
  // FALSE when it was not understood or failed.
  virtual BOOL OnDDECommand(LPCTSTR command);

  // Printer defaults: the printer and page every print job and preview
  // starts from. The name is what print-to asked for or the user chose.
  BOOL GetPrinterDeviceDefaults(mv::PrinterSettings* settings);
  void SetPrinterDeviceDefaults(const mv::PrinterSettings& settings, LPCTSTR printerName = nullptr);
  const CString& GetPrinterName() const { return m_strPrinterName; }
  // A context on the default printer (the caller deletes it); null when
  // the printer cannot be opened.
  HDC CreatePrinterDC();

  std::unique_ptr<CDocManager> m_pDocManager;
  CString m_pszHelpFilePath;
  CString m_strPrintToPrinter;  // set while a print-to command runs
  int m_nCmdShow = SW_SHOWNORMAL;

  CWnd* m_pMainWnd = nullptr;
  std::unique_ptr<CRecentFileList> m_pRecentFileList;
  CString m_pszAppName;
  CString m_pszRegistryKey;  // the company; empty: no registry settings
  CString m_pszProfileName;  // the application's key name

 protected:
  int m_exitCode = 0;
  mv::PrinterSettings m_printerDefaults;
  CString m_strPrinterName;

  DECLARE_MESSAGE_MAP()
};

// The application object, or null before one exists.
CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
