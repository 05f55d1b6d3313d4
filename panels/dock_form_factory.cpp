#include "panels/dock_form_factory.h"

#include <map>

#include "panels/dock_behavior_dlg.h"
#include "panels/dock_dblclick_dlg.h"
#include "panels/dock_fill_style.h"
#include "panels/dock_geometry_dlg.h"
#include "panels/dock_info_dlg.h"
#include "panels/dock_line_style.h"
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
  if (formId == mv::forms::kLine) return std::make_unique<CDockLineStyle>(formId, parent);
  if (formId == mv::forms::kFill) return std::make_unique<CDockFillStyle>(formId, parent);
  if (formId == mv::forms::kBehaviour) return std::make_unique<CDockBehaviorDlg>(formId, parent);
  if (formId == mv::forms::kDoubleClick) return std::make_unique<CDockDblClickDlg>(formId, parent);
  if (formId == mv::forms::kGeometry) return std::make_unique<CDockGeometryDlg>(formId, parent);
  if (formId == mv::forms::kLayers) return std::make_unique<CDockLayerDlg>(formId, parent);
  if (formId == mv::forms::kPageNavigator) return std::make_unique<CDockPageNavDlg>(formId, parent);
  const auto found = RegisteredForms().find(formId);
  return found != RegisteredForms().end() ? found->second(formId, parent) : nullptr;
}

void RegisterDockForm(UINT formId, DockFormMaker maker) {
  if (maker != nullptr) RegisteredForms()[formId] = maker;
}

void UnregisterDockForm(UINT formId) { RegisteredForms().erase(formId); }
