// The form factory: makes a docked form from its id. The forms of this
// library are built in; a form class that lives elsewhere (and a test's)
// registers its maker under its id.
#pragma once

#include <memory>

#include "panels/dlg_form.h"

// Form ids of the docked forms.
namespace mv::forms {
constexpr UINT kPageNavigator = 480, kLayers = 2561, kProtection = 2563, kBehaviour = 2581, kFill = 2626,
               kLine = 2633, kInformation = 2660, kDoubleClick = 2665, kGeometry = 2675, kDynamicHelp = 166;
}  // namespace mv::forms

// A new form of the class of `formId` (its window is made later, when its
// page shows); null for an id no form class has.
std::unique_ptr<CDlgForm> CreateDockForm(UINT formId, CWnd* parent);

using DockFormMaker = std::unique_ptr<CDlgForm> (*)(UINT formId, CWnd* parent);
// A maker for an id the library does not build; replaces an earlier one.
void RegisterDockForm(UINT formId, DockFormMaker maker);
void UnregisterDockForm(UINT formId);
