#include "view/commands/zoom_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "platform/controls/controls.h"
#include "platform/user/user.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_control_buttons.h"
#include "view/commands/command_services.h"
#include "view/commands/scroll_placement.h"
#include "view/core/mavel_view.h"
#include "view/tools/scroll_view.h"

BEGIN_MESSAGE_MAP(CZoomCommands, CMVViewExtension)
  ON_COMMAND(mv::kCmdZoomIn, OnZoomIn)
  ON_COMMAND(mv::kCmdZoomOut, OnZoomOut)
  ON_UPDATE_COMMAND_UI(mv::kCmdZoomOut, OnUpdateZoomOut)
  ON_COMMAND(mv::kCmdZoomBox, OnZoomBox)
  ON_UPDATE_COMMAND_UI(mv::kCmdZoomBox, OnUpdateZoomBox)
  ON_COMMAND_RANGE(mv::kCmdZoom400, mv::kCmdZoom50, OnZoomFixed)
  ON_COMMAND_RANGE(mv::kCmdZoomActualSize, mv::kCmdZoomActualSize, OnZoomFixed)
  ON_COMMAND(mv::kCmdZoomPrevious, OnZoomPrevious)
  ON_COMMAND(mv::kCmdZoomPageWidth, OnZoomPageWidth)
  ON_COMMAND(mv::kCmdZoomWholePage, OnZoomWholePage)
  ON_COMMAND(mv::kCmdZoomAllObjects, OnZoomAllObjects)
  ON_CONTROL(CBN_SELENDOK, mv::kCmdZoomCombo, OnZoomComboChosen)
  ON_UPDATE_COMMAND_UI(mv::kCmdZoomCombo, OnUpdateZoomCombo)
END_MESSAGE_MAP()

namespace {

constexpr double kMinZoom = 0.01;
constexpr double kMaxZoom = 25.0;
constexpr int kAltModifier = 8;
constexpr double kPageFitMargin = 8;  // device pixels of desk round a page fitted whole

struct ClientSize {
  double width, height;
  POINT centre;
};

ClientSize ClientOf(CMavelView& view) {
  const RECT client = view.GetClientArea();
  return ClientSize{static_cast<double>(client.right - client.left), static_cast<double>(client.bottom - client.top),
                    POINT{(client.left + client.right) / 2, (client.top + client.bottom) / 2}};
}

// Half away from zero, a hair early so that x.5 computed as x.4999999 still goes up.
int RoundNearZoomOrigin(double value) { return static_cast<int>(value < 0 ? value - 0.5000001 : value + 0.5000001); }

// The bounds of every shape of the page, grown by 4 units; false without shapes.
bool ShapeBounds(CMavelView& view, MVDRect& out) {
  CMVPage* page = view.GetWindowPage();
  if (page == nullptr || page->GetPaintCount() == 0) return false;
  MVDRect box{1e101, 1e101, -1e101, -1e101};
  for (CMVPaint* paint : page->GetMembers()) paint->AddExtentToRect(box, nullptr, &view.GetTool());
  out = MVDRect{box.left - 4, box.top - 4, box.right + 4, box.bottom + 4};
  return true;
}

}  // namespace

double CZoomCommands::GetMaxZoom() {
  const MVDPoint k = m_view.GetTool().m_pixelsPerUnit;
  const double width = m_view.GetPageWidth(), height = m_view.GetPageHeight();
  double m = std::min(kMaxZoom, 32767 / (width * k.x + k.x * 200));
  m = std::min(m, 32767 / (height * k.y + k.y * 200));
  m = std::floor(m * 100) * 0.01;
  return m <= kMinZoom ? kMinZoom : m;
}

void CZoomCommands::LimitZoom(double& zoom) {
  zoom = std::min(zoom, GetMaxZoom());
  if (zoom < kMinZoom) zoom = kMinZoom;
}

bool CZoomCommands::CanZoomTo(double& zoom) {
  const double m = GetMaxZoom();
  if (zoom > m) {
    zoom = m;
    return m != m_view.GetZoom();
  }
  if (zoom < kMinZoom) {
    zoom = kMinZoom;
    return m_view.GetZoom() != kMinZoom;
  }
  return true;
}

double CZoomCommands::NextZoomStep(bool up) {
  double next = RawZoomStep(up);
  LimitZoom(next);
  return next;
}

// The view's zoom ladder, the one the wheel climbs too.
double CZoomCommands::RawZoomStep(bool up) { return mv::NextZoomStep(m_view.GetZoom(), up); }

bool CZoomCommands::GetSelectionCentre(MVDPoint& centre) {
  MVDRect box{1e101, 1e101, -1e101, -1e101};
  bool any = false;
  for (const SelectionEntry& entry : m_view.GetSelection()) {
    CMVPlaceObject* place = entry.shape ? entry.shape->AsPlaceObject() : nullptr;
    if (place == nullptr) continue;
    const MVDRect r = place->GetBoundsIn(nullptr);
    box = MVDRect{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                  std::max(box.bottom, r.bottom)};
    any = true;
  }
  if (any) centre = MVDPoint{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  return any;
}

void CZoomCommands::ApplyZoom(double zoom) {
  m_view.m_zoom2 = m_view.GetZoom();
  (void)m_view.SetZoom(zoom);
}

bool CZoomCommands::SetZoom(double zoom) {
  LimitZoom(zoom);
  if (zoom == m_view.GetZoom()) return false;
  CMVTool& tool = m_view.GetTool();
  const ClientSize client = ClientOf(m_view);
  const RECT area = m_view.GetClientArea();
  MVDPoint fixed;
  POINT device = client.centre;
  if (GetSelectionCentre(fixed)) {
    const POINT at = tool.DocToDevice(fixed, true);
    if (::PtInRect(&area, at)) device = at;
  } else {
    fixed = tool.DeviceToDoc(client.centre, true);
  }
  ApplyZoom(zoom);
  const POINT moved = tool.DocToDevice(fixed, true);
  (void)m_view.OffsetScrollPosition(moved.x - device.x, moved.y - device.y);
  m_view.RenderBackground(nullptr);
  return true;
}

void CZoomCommands::ZoomAtPoint(POINT device) {
  const bool down = (m_view.GetModifiers() & kAltModifier) != 0;
  const double step = NextZoomStep(!down);
  if (step == m_view.GetZoom()) return;
  CMVTool& tool = m_view.GetTool();
  const MVDPoint d = tool.DeviceToDoc(device, true);
  ApplyZoom(step);
  const POINT centre = ClientOf(m_view).centre;
  const POINT now = tool.DocToDevice(d, true);
  m_view.SetPageDeviceOrigin(tool.m_deviceOrigin.x + centre.x - now.x, tool.m_deviceOrigin.y + centre.y - now.y);
  m_view.RedrawAll();
}

void CZoomCommands::ZoomToRect(int left, int top, int right, int bottom) {
  const double width = right - left, height = bottom - top;
  if (width <= 0 || height <= 0) {
    ZoomAtPoint(POINT{left, top});
    return;
  }
  CMVTool& tool = m_view.GetTool();
  const ClientSize client = ClientOf(m_view);
  const MVDPoint d = tool.DeviceToDoc(POINT{(left + right) / 2, (top + bottom) / 2}, true);
  const bool out = (m_view.GetModifiers() & kAltModifier) != 0;
  const double factor = out ? std::min(std::max(1.0, client.width - width) / client.width,
                                       std::max(1.0, client.height - height) / client.height)
                            : std::min(client.width / width, client.height / height);
  double zoom = factor * m_view.GetZoom();
  LimitZoom(zoom);
  if (zoom == m_view.GetZoom()) return;
  ApplyZoom(zoom);
  const POINT now = tool.DocToDevice(d, true);
  POINT origin{tool.m_deviceOrigin.x + client.centre.x - now.x, tool.m_deviceOrigin.y + client.centre.y - now.y};
  if (m_view.GetSelection().empty())
    if (auto* placement = m_view.FindExtension<CScrollPlacement>()) placement->ClampScrollOrigin(origin);
  m_view.SetPageDeviceOrigin(origin.x, origin.y);
  m_view.RedrawAll();
}

bool CZoomCommands::ZoomToValueAndRect(double zoom, const MVDRect& rect) {
  LimitZoom(zoom);
  CMVTool& tool = m_view.GetTool();
  const ClientSize client = ClientOf(m_view);
  const double cx = client.width / 2, cy = client.height / 2;
  const bool hasHeight = rect.bottom != rect.top;
  MVDPoint d{cx, cy};
  if (!hasHeight) tool.DeviceToDocPrecise(d, true);
  if (zoom != m_view.GetZoom()) ApplyZoom(zoom);
  // Where the rectangle's centre lies from the device origin at the new zoom.
  MVDPoint centre{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  tool.DocToDevicePrecise(centre, true);
  const double x = std::trunc(centre.x - tool.m_deviceOrigin.x), y = std::trunc(centre.y - tool.m_deviceOrigin.y);
  POINT origin{RoundNearZoomOrigin(cx - x), 0};
  if (hasHeight) {
    origin.y = RoundNearZoomOrigin(cy - y);
  } else {
    tool.DocToDevicePrecise(d, true);
    origin.y = tool.m_deviceOrigin.y + RoundNearZoomOrigin(cy - d.y);
  }
  if (auto* placement = m_view.FindExtension<CScrollPlacement>()) placement->ClampScrollOrigin(origin);
  m_view.SetPageDeviceOrigin(origin.x, origin.y);
  return true;
}

double CZoomCommands::ParseZoomText(std::u16string_view text, MVDRect& rect) {
  m_view.SetFocus();
  const ClientSize client = ClientOf(m_view);
  const MVDPoint k = m_view.GetTool().m_pixelsPerUnit;
  const double width = m_view.GetPageWidth() + 4, height = m_view.GetPageHeight() + 4;
  const MVDPoint offset = m_view.GetTool().m_pageOffset;
  if (text == mv::kZoomTextSize || text == mv::kZoomTextAllObjects) {
    MVDRect bounds;
    if (!ShapeBounds(m_view, bounds)) return 0;
    rect = bounds;
    m_namedEntry = true;
    const double bw = bounds.right - bounds.left, bh = bounds.bottom - bounds.top;
    if (text == mv::kZoomTextSize) return std::min(1.0, std::min(client.height / bh / k.y, client.width / bw / k.x));
    const CMVDocument* model = m_view.GetModel();
    const double s = model && model->GetDrawingScale() > 0 ? model->GetDrawingScale() : 1.0;
    return std::min(s * client.width / bw / k.x, s * client.height / bh / k.y);
  }
  if (text == mv::kZoomTextWidth) {
    m_namedEntry = true;
    rect = MVDRect{offset.x, offset.y, offset.x + width, offset.y};
    return client.width / k.x / width;
  }
  if (text == mv::kZoomTextPage || text == mv::kZoomTextGroup) {
    m_namedEntry = true;
    rect = MVDRect{offset.x, offset.y, offset.x + width, offset.y + height};
    // A few pixels of desk stay round the page, so that its edges and
    // shadow show whatever the rounding of the origin.
    const double fitWidth = std::max(1.0, client.width - 2 * kPageFitMargin);
    const double fitHeight = std::max(1.0, client.height - 2 * kPageFitMargin);
    return std::min(kMaxZoom, std::min(fitWidth / k.x / width, fitHeight / k.y / height));
  }
  if (text == mv::kZoomTextLast) return m_view.m_zoom2;
  const std::string number(text.begin(), std::find(text.begin(), text.end(), u'%'));
  return std::strtod(number.c_str(), nullptr) * 0.01;
}

void CZoomCommands::ApplyZoomText(std::u16string_view text) {
  if (text.empty()) text = u"100%";
  m_namedEntry = false;
  MVDRect rect{0, 0, 0, 0};
  const double value = ParseZoomText(text, rect);
  if (value == 0) return;
  bool changed = false;
  if (!m_namedEntry) {
    changed = SetZoom(value);
  } else if (text != mv::kZoomTextAllObjects) {
    changed = ZoomToValueAndRect(value, rect);
  } else {
    changed = SetZoom(value);
    if (rect.right != rect.left || rect.bottom != rect.top) {
      RECT device = m_view.GetTool().DocToDeviceRect(rect, true);
      ::InflateRect(&device, 1, 1);
      if (auto* placement = m_view.FindExtension<CScrollPlacement>()) (void)placement->ScrollRectIntoView(device, 2, nullptr);
      changed = true;
    }
  }
  if (changed) m_view.RedrawAll();
}

void CZoomCommands::OnZoomComboChosen() {
  std::u16string text;
  if (auto* combo = CMVSToolbarComboBoxButton::FindComboButton(mv::kCmdZoomCombo)) {
    if (combo->selection >= 0 && combo->selection < static_cast<int>(combo->itemTexts.size())) {
      text = combo->itemTexts[static_cast<std::size_t>(combo->selection)].GetString();
    } else if (combo->control != nullptr) {
      char16_t typed[64] = {};
      ::GetWindowTextW(combo->control, typed, static_cast<int>(std::size(typed)));
      text = typed;
    } else {
      text = combo->currentText.GetString();
    }
  }
  ApplyZoomText(text);
}

void CZoomCommands::OnUpdateZoomCombo(CCmdUI* ui) {
  ui->Enable(TRUE);
  char shown[32];
  std::snprintf(shown, sizeof shown, "%.0f%%", m_view.GetZoom() * 100);
  const std::u16string text(shown, shown + std::strlen(shown));
  std::vector<CMVSToolbarButton*> buttons;
  CMVSToolBar::GetCommandButtons(mv::kCmdZoomCombo, buttons);
  for (CMVSToolbarButton* button : buttons) {
    auto* combo = dynamic_cast<CMVSToolbarComboBoxButton*>(button);
    // A box being typed in keeps what the user typed.
    if (combo == nullptr || (combo->control != nullptr && ::GetFocus() == combo->control)) continue;
    if (combo->currentText.GetString() == text) continue;
    combo->currentText = text.c_str();
    if (combo->control != nullptr) ::SetWindowTextW(combo->control, text.c_str());
  }
}

void CZoomCommands::FitNamed(std::u16string_view name) {
  m_namedEntry = false;
  MVDRect rect{0, 0, 0, 0};
  double value = ParseZoomText(name, rect);
  if (value == 0) value = m_view.GetZoom();
  if (m_namedEntry) {
    (void)ZoomToValueAndRect(value, rect);
    m_view.RedrawAll();
  } else if (SetZoom(value)) {
    m_view.RedrawAll();
  }
}

void CZoomCommands::OnZoomIn() {
  if (SetZoom(NextZoomStep(true))) m_view.RedrawAll();
  mv::SetDynamicHelpTopic(static_cast<int>(mv::kCmdZoomIn));
}

void CZoomCommands::OnZoomOut() {
  if (SetZoom(NextZoomStep(false))) m_view.RedrawAll();
  mv::SetDynamicHelpTopic(static_cast<int>(mv::kCmdZoomOut));
}

void CZoomCommands::OnUpdateZoomOut(CCmdUI* ui) {
  double step = RawZoomStep(false);
  ui->Enable(CanZoomTo(step));
}

void CZoomCommands::OnZoomBox() { m_view.SetToolMode(kToolZoomBox); }

void CZoomCommands::OnUpdateZoomBox(CCmdUI* ui) { ui->SetCheck(m_view.GetToolMode() == kToolZoomBox ? 1 : 0); }

void CZoomCommands::OnZoomFixed(UINT id) {
  static constexpr double kZooms[] = {4.0, 2.0, 1.5, 1.25, 1.0, 0.75, 0.5};
  const double zoom = id == mv::kCmdZoomActualSize ? 1.0 : kZooms[id - mv::kCmdZoom400];
  if (SetZoom(zoom)) m_view.RedrawAll();
}

void CZoomCommands::OnZoomPrevious() {
  if (SetZoom(m_view.m_zoom2)) m_view.RedrawAll();
}

void CZoomCommands::OnZoomPageWidth() { FitNamed(mv::kZoomTextWidth); }

void CZoomCommands::OnZoomWholePage() { FitNamed(mv::kZoomTextPage); }

void CZoomCommands::OnZoomAllObjects() {
  m_namedEntry = false;
  MVDRect rect{0, 0, 0, 0};
  double value = ParseZoomText(mv::kZoomTextAllObjects, rect);
  if (value == 0) value = m_view.GetZoom();
  (void)SetZoom(value);
  if (m_namedEntry && (rect.right != rect.left || rect.bottom != rect.top)) {
    RECT device = m_view.GetTool().DocToDeviceRect(rect, true);
    ::InflateRect(&device, 1, 1);
    if (auto* placement = m_view.FindExtension<CScrollPlacement>()) (void)placement->ScrollRectIntoView(device, 2, nullptr);
  }
  m_view.RenderBackground(nullptr);
  m_view.RedrawAll();
}

void CZoomCommands::RememberZoom() {
  m_rememberedZoom = m_view.GetZoom();
  if (auto* placement = m_view.FindExtension<CScrollPlacement>())
    placement->GetScrollPositions(m_rememberedH, m_rememberedV);
}

bool CZoomCommands::IsRememberedZoomActive() {
  return m_rememberedZoom != 0 && m_rememberedZoom != m_view.GetZoom() && m_rememberedZoom == m_view.m_zoom2;
}

void CZoomCommands::RestoreRememberedZoom(bool repaint) {
  if (m_rememberedZoom == 0) return;
  if (!SetZoom(m_rememberedZoom)) return;
  m_rememberedZoom = 0;
  if (auto* placement = m_view.FindExtension<CScrollPlacement>())
    placement->ScrollToPositions(m_rememberedH, m_rememberedV, false);
  m_view.RenderBackground(nullptr);
  if (repaint) m_view.RedrawAll();
}

namespace {
std::unique_ptr<CMVViewExtension> MakeZoomCommands(CMavelView& view) { return std::make_unique<CZoomCommands>(view); }
}  // namespace

void RegisterZoomCommands() { RegisterViewExtension(MakeZoomCommands); }
