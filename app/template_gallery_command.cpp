// The Template Gallery command and the gallery at start-up: the dialog runs
// over the main window with the templates folder, the recent files and the
// start-up preferences; on OK the caller acts on the choice.
#include "app/app_messages.h"
#include "app/app_texts.h"
#include "app/mavelin_app.h"
#include "app/preferences.h"
#include "dialogs/template_gallery.h"
#include "platform/afx/afx_recent_files.h"
#include "platform/base/sync.h"

namespace {
constexpr int kRecentFilesText = 456;
}  // namespace

void CMavelinApp::OnTemplateGallery() {
  TemplateGallerySettings settings;
  settings.templatesFolder = GetTemplatesFolder();
  settings.locateLibrary = MakeLibraryLocator();
  if (m_pRecentFileList) {
    settings.recentFilesText = ::GetAppString(kRecentFilesText);
    for (int i = 0; i < m_pRecentFileList->GetCount(); ++i)
      settings.recentFiles.push_back((*m_pRecentFileList)[i].GetString());
  }
  settings.useStartupDlg = m_preferences.UseStartupDlg != 0;
  settings.startPage = mv::StartTemplatePage();
  settings.unitSystem = m_pendingUnitSystem;
  CDlgTemplGallery dialog(settings, AfxGetMainWnd());
  if (dialog.DoModal() != IDOK) return;
  m_preferences.UseStartupDlg = settings.useStartupDlg ? 1 : 0;
  mv::StartTemplatePage() = settings.startPage;
  // The next drawing made without a file takes the chosen system.
  m_pendingUnitSystem = settings.unitSystem;
  switch (dialog.m_action) {
    case kGalleryOpenPath:
      // The download worker waits while the template opens.
      mv::FileOpeningGate().Reset();
      OpenFileForUser(CString(dialog.GetSelectedPath()));
      mv::FileOpeningGate().Set();
      break;
    case kGalleryShowOpen:
      OnFileOpen();
      break;
    case kGalleryNewBlank:
      OnFileNew();
      break;
    default:
      break;
  }
}
