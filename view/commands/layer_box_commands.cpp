#include "view/commands/layer_box_commands.h"

#include <string>
#include <utility>
#include <vector>

#include "dialogs/preview_painters.h"
#include "docwindows/mavel_doc.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "platform/controls/controls.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_control_buttons.h"
#include "view/commands/editing_internal.h"
#include "view/core/mavel_view.h"

namespace {

using LayerList = std::vector<std::pair<std::int32_t, std::u16string>>;

// What the layer boxes were last filled from. The list is kept with the
// document so that a layer added, removed or renamed refills them too.
struct LoadedLayers {
  const CMVDocument* document = nullptr;
  LayerList layers;
  bool loaded = false;
};
LoadedLayers g_loaded;

LayerList LayersOf(const CMVDocument* document) {
  LayerList layers;
  if (document == nullptr) return layers;
  for (int i = 0; i < document->GetLayerCount(); ++i)
    if (const CMVLayer* layer = document->GetLayerAt(i)) layers.emplace_back(layer->GetId(), layer->GetName());
  return layers;
}

std::vector<CMVSToolbarComboBoxButton*> LayerBoxes() {
  std::vector<CMVSToolbarButton*> buttons;
  CMVSToolBar::GetCommandButtons(mv::cmd::kLayerBox, buttons);
  std::vector<CMVSToolbarComboBoxButton*> boxes;
  for (CMVSToolbarButton* button : buttons)
    if (auto* combo = dynamic_cast<CMVSToolbarComboBoxButton*>(button)) boxes.push_back(combo);
  return boxes;
}

}  // namespace

IMPLEMENT_SERIAL(CLayersComboBoxButton, CCommonComboBoxButton, VERSIONABLE_SCHEMA | 1)

BOOL CLayersComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (lParam != 0 && message == WM_MEASUREITEM) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    measure->itemWidth = static_cast<UINT>(window.right - window.left);
    measure->itemHeight = kItemHeight;
  } else if (lParam != 0 && message == WM_DRAWITEM) {
    DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
  } else {
    return CCommonComboBox::OnChildNotify(message, wParam, lParam, result);
  }
  if (result != nullptr) *result = TRUE;
  return TRUE;
}

void CLayersComboBox::DrawItem(const DRAWITEMSTRUCT& item) const {
  const CMVDocument* document = g_loaded.document;
  DRAWITEMSTRUCT entry = item;
  // A disabled box shows no layer.
  if (document == nullptr || !::IsWindowEnabled(m_hWnd)) entry.itemID = static_cast<UINT>(-1);
  mv::PaintOwnerDrawnItem(entry, document != nullptr ? &document->GetIndexDecoder() : nullptr, mv::DrawLayerListItem);
}

HWND CLayersComboBoxButton::CreateComboControl(HWND parent, const CRect& rect) {
  auto* box = new CLayersComboBox;
  if (!box->CreateEx(0, WC_COMBOBOXW, u"", controlStyle, rect.left, rect.top, rect.Width(), rect.Height(), parent,
                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(command)))) {
    delete box;
    return nullptr;
  }
  box->m_live = true;
  box->m_commandId = ComboCommandId();
  return box->GetSafeHwnd();
}

BOOL CLayersComboBoxButton::HandleControlNotify(UINT code) {
  const BOOL handled = CCommonComboBoxButton::HandleControlNotify(code);
  return code == CBN_SELENDCANCEL ? TRUE : handled;
}

void UpdateLayersComboButtons(CMVDocument* document) {
  const std::vector<CMVSToolbarComboBoxButton*> boxes = LayerBoxes();
  if (boxes.empty()) return;
  g_loaded = {document, LayersOf(document), true};
  for (CMVSToolbarComboBoxButton* box : boxes) {
    box->RemoveAllItems();
    if (document == nullptr) continue;
    for (const auto& [id, name] : g_loaded.layers) (void)box->AddItem(name.c_str(), static_cast<DWORD>(id));
    (void)box->SelectItemByData(static_cast<DWORD>(document->GetActiveLayerId()));
  }
}

BEGIN_MESSAGE_MAP(CLayerBoxCommands, CMVViewExtension)
  ON_UPDATE_COMMAND_UI(mv::cmd::kLayerBox, OnUpdateLayerBox)
  ON_CONTROL(CBN_SELENDOK, mv::cmd::kLayerBox, OnLayerBoxSelected)
  ON_CONTROL(CBN_SELENDCANCEL, mv::cmd::kLayerBox, OnLayerBoxCancel)
END_MESSAGE_MAP()

CMVSToolbarComboBoxButton* CLayerBoxCommands::FindSendingComboButton(UINT command) {
  const MSG* message = CWnd::GetCurrentMessage();
  const HWND sender = message != nullptr && message->message == WM_COMMAND ? reinterpret_cast<HWND>(message->lParam) : nullptr;
  if (sender == nullptr) return nullptr;
  std::vector<CMVSToolbarButton*> buttons;
  CMVSToolBar::GetCommandButtons(command, buttons);
  for (CMVSToolbarButton* button : buttons) {
    auto* combo = dynamic_cast<CMVSToolbarComboBoxButton*>(button);
    if (combo != nullptr && combo->control == sender && ::IsWindow(sender) && ::IsWindowVisible(sender)) return combo;
  }
  return nullptr;
}

CLayerBoxCommands::~CLayerBoxCommands() {
  if (g_loaded.document != nullptr && g_loaded.document == m_view.GetModel()) g_loaded = LoadedLayers{};
}

void CLayerBoxCommands::OnUpdateLayerBox(CCmdUI* ui) {
  ui->Enable(TRUE);
  CMVDocument* model = m_view.GetModel();
  if (!g_loaded.loaded || g_loaded.document != model || g_loaded.layers != LayersOf(model)) {
    UpdateLayersComboButtons(model);
  } else if (model != nullptr) {
    UpdateToolbarComboValue(mv::cmd::kLayerBox, static_cast<DWORD>(model->GetActiveLayerId()));
  }
}

void CLayerBoxCommands::OnLayerBoxSelected() {
  CMVSToolbarComboBoxButton* box = FindSendingComboButton(mv::cmd::kLayerBox);
  CMVDocument* model = m_view.GetModel();
  if (box == nullptr || model == nullptr) return;
  const auto id = static_cast<std::int32_t>(box->GetItemData(-1));
  m_view.BeginDocumentChange(true);
  (void)model->SetActiveLayer(model->GetRecordingUndo(), id);
  (void)m_view.EndDocumentChange(true);
  if (CMavelDoc* doc = m_view.GetDrawing()) doc->RefreshAllViews();
  (void)m_view.SetFocus();
}

void CLayerBoxCommands::OnLayerBoxCancel() {
  if (CMVDocument* model = m_view.GetModel())
    (void)CMVSToolbarComboBoxButton::SelectComboItemByData(mv::cmd::kLayerBox,
                                                           static_cast<DWORD>(model->GetActiveLayerId()));
}

std::unique_ptr<CMVViewExtension> MakeLayerBoxCommands(CMavelView& view) {
  return std::make_unique<CLayerBoxCommands>(view);
}
