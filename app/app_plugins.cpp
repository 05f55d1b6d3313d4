// The application's plug-in side: the descriptions are read at start,
// new plug-ins offered by the start sequence, and each accepted plug-in's
// command opens its control panel.
#include "app/mavelin_app.h"

#include "app/main_frame.h"
#include "dialogs/app_message_box.h"
#include "platform/base/utf16.h"
#include "platform/shell/known_folders.h"

void CMavelinApp::LoadPlugins() {
  const std::u16string dataFolder = mv::Utf8ToUtf16(mv::XdgDataHome() + "/Halvard/Mavelin");
  m_plugins.SetAcceptedNames(&m_histories.knownPlugins);
  // Switched off, no plug-in is loaded (and none offered or shown).
  if (m_preferences.EnablePlugins == 0) return;
  m_plugins.LoadPlugins(PluginManager::DefaultFolders(m_programFolder.Str(), dataFolder));
}

void CMavelinApp::OfferNewPlugins() {
  const auto show = [this](PluginDescriptor& descriptor) {
    if (m_pluginPanelShower) {
      m_pluginPanelShower(descriptor, 0);
      return;
    }
    CMVPluginsDlg panel(m_pMainWnd, descriptor, 0);
    panel.DoModal();
  };
  m_plugins.OfferNewPlugins(show, m_pluginAcceptance ? m_pluginAcceptance : PluginManager::AskAcceptance(AskPluginAcceptance));
}

void CMavelinApp::OpenPluginPanel(int number) {
  if (!m_plugins.IsCommandEnabled(number)) return;
  PluginDescriptor& descriptor = *m_plugins.List().At(number);
  if (m_pluginPanelShower) {
    m_pluginPanelShower(descriptor, 1);
    return;
  }
  const PluginActionHost host = MakePluginActionHost();
  CMVPluginsDlg panel(m_pMainWnd, descriptor, 1, &m_plugins, &host);
  panel.DoModal();
}

bool CMavelinApp::StartSolution(std::u16string_view name) {
  bool listed = false;
  for (int number = 0; number < m_plugins.List().GetCount(); ++number) {
    if (m_plugins.List().At(number)->GetName() != name) continue;
    listed = true;
    OpenPluginPanel(number);
  }
  if (!listed) {
    // A solution switch without its plug-in: the user learns why nothing
    // of it opens, and the program starts as it would without the switch.
    AppMessageBox(u"The solution \"" + std::u16string(name) +
                      u"\" is not installed: no plug-in of that name is in the plug-ins folders.",
                  MB_ICONINFORMATION);
  }
  return listed;
}

bool CMavelinApp::StartOrvanta() { return StartSolution(u"Orvanta"); }
bool CMavelinApp::StartLinkscope() { return StartSolution(u"Linkscope"); }

void CMavelinApp::OnPluginCommand(UINT id) { OpenPluginPanel(static_cast<int>(id - PluginManager::kFirstCommand)); }

void CMavelinApp::OnUpdatePluginCommand(CCmdUI* ui) {
  ui->Enable(m_plugins.IsCommandEnabled(static_cast<int>(ui->m_nID - PluginManager::kFirstCommand)));
}

PluginActionHost CMavelinApp::MakePluginActionHost() {
  PluginActionHost host;
  host.templatesFolder = GetTemplatesFolder();
  host.programFolder = m_programFolder.Str();
  host.openTemplateGallery = [this](const std::u16string& page) {
    if (!page.empty()) mv::StartTemplatePage() = page;
    OnTemplateGallery();
  };
  host.fileNew = [this] { NewDocumentWithoutAsking(); };
  host.openFile = [this](const std::u16string& path) { OpenFileForUser(CString(path)); };
  host.openInBrowser = [this](const std::u16string& address) { return OpenInBrowser(address); };
  host.showMessage = [](std::u16string_view text) { AppMessageBox(text, MB_OK); };
  return host;
}

void CMavelinApp::FillPluginsMenu(HMENU popup) {
  if (!popup) return;
  constexpr UINT kPlaceholder = 37643;
  const int count = ::GetMenuItemCount(popup);
  int at = -1;
  for (int i = 0; i < count && at < 0; ++i)
    if (::GetMenuItemID(popup, i) == kPlaceholder) at = i;
  if (at < 0) return;
  ::DeleteMenu(popup, static_cast<UINT>(at), MF_BYPOSITION);
  int inserted = 0;
  constexpr int kCommands = static_cast<int>(PluginManager::kLastCommand - PluginManager::kFirstCommand) + 1;
  for (int number = 0; number < m_plugins.List().GetCount() && number < kCommands; ++number) {
    const PluginDescriptor& descriptor = *m_plugins.List().At(number);
    if (descriptor.GetMenuCaption().empty() || !m_plugins.IsCommandEnabled(number)) continue;
    ::InsertMenuW(popup, static_cast<UINT>(at + inserted), MF_BYPOSITION | MF_STRING,
                  PluginManager::kFirstCommand + static_cast<UINT>(number), descriptor.GetMenuCaption().c_str());
    ++inserted;
  }
  // With no plug-in to show, the separator after the placeholder goes too.
  if (inserted == 0 && at < ::GetMenuItemCount(popup)) ::DeleteMenu(popup, static_cast<UINT>(at), MF_BYPOSITION);
}
