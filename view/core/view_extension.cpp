#include "view/core/view_extension.h"

#include <algorithm>
#include <vector>

#include "view/core/mavel_view.h"

namespace {

std::vector<ViewExtensionFactory>& ExtensionFactories() {
  static std::vector<ViewExtensionFactory> factories;
  return factories;
}

}  // namespace

bool CMVViewExtension::OnViewMessage(UINT, WPARAM, LPARAM, LRESULT*) { return false; }

bool CMVViewExtension::PreTranslateViewMessage(MSG&) { return false; }

void CMVViewExtension::EndTextEditIn(CMVCommonObj*, TextEditEnd) {}

void CMVViewExtension::OnViewPainted(CMVPortDC&, const RECT&) {}

void CMVViewExtension::OnViewActivation(BOOL, CView*, CView*) {}

void RegisterViewExtension(ViewExtensionFactory factory) {
  auto& factories = ExtensionFactories();
  if (factory != nullptr && std::find(factories.begin(), factories.end(), factory) == factories.end())
    factories.push_back(factory);
}

void UnregisterViewExtension(ViewExtensionFactory factory) { std::erase(ExtensionFactories(), factory); }

void UnregisterAllViewExtensions() { ExtensionFactories().clear(); }

void CMavelView::CreateExtensions() {
  for (ViewExtensionFactory factory : ExtensionFactories())
    if (auto extension = factory(*this)) m_extensions.push_back(std::move(extension));
}

BOOL CMavelView::PreTranslateMessage(MSG* msg) {
  for (const auto& extension : m_extensions)
    if (extension->PreTranslateViewMessage(*msg)) return TRUE;
  return CMavMsgView::PreTranslateMessage(msg);
}

void CMavelView::EndTextEditIn(CMVCommonObj* shape, TextEditEnd how) {
  for (const auto& extension : m_extensions) extension->EndTextEditIn(shape, how);
}

void CMavelView::NotifyPainted(CMVPortDC& window, const RECT& area) {
  for (const auto& extension : m_extensions) extension->OnViewPainted(window, area);
}

void CMavelView::NotifyExtensionsOfActivation(BOOL activate, CView* activated, CView* deactivated) {
  for (const auto& extension : m_extensions) extension->OnViewActivation(activate, activated, deactivated);
}

BOOL CMavelView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  for (const auto& extension : m_extensions)
    if (extension->OnViewMessage(message, wParam, lParam, pResult)) return TRUE;
  return CMavMsgView::OnWndMsg(message, wParam, lParam, pResult);
}

BOOL CMavelView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  for (const auto& extension : m_extensions)
    if (extension->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CMavMsgView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
