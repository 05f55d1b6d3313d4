#include "panels/dock_form_factory.h"

#include <map>

#include "panels/dock_info_dlg.h"
#include "panels/dock_layer_dlg.h"
#include "panels/dock_page_nav_dlg.h"
#include "panels/dock_protect_dlg.h"

namespace {

std::map<UINT, DockFormMaker>& RegisteredForms() {
  static std::map<UINT, DockFormMaker> makers;
  return makers;
}

}  // namespace

std::unique_ptr<CDlgForm> CreateDockForm(UINT formId, CWnd* parent) {
  if (formId == mv::forms::kInformation) return std::make_unique<CDockInfoDlg>(formId, parent);
  if (formId == mv::forms::kProtection) return std::make_unique<CDockProtectDlg>(formId, parent);
  if (formId == mv::forms::kLayers) return std::make_unique<CDockLayerDlg>(formId, parent);
  if (formId == mv::forms::kPageNavigator) return std::make_unique<CDockPageNavDlg>(formId, parent);
  const auto found = RegisteredForms().find(formId);
  return found != RegisteredForms().end() ? found->second(formId, parent) : nullptr;
}

void RegisterDockForm(UINT formId, DockFormMaker maker) {
  if (maker != nullptr) RegisteredForms()[formId] = maker;
}

void UnregisterDockForm(UINT formId) { RegisteredForms().erase(formId); }
