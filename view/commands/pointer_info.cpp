#include "view/commands/pointer_info.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "core/util/units.h"
#include "model/document/mv_document.h"
#include "model/shapes/guide.h"
#include "model/shapes/paint.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "view/core/mavel_view.h"

namespace {

constexpr int kOperationRotate = 40;
constexpr int kOperationMove = 46;
constexpr int kGroupTypeCode = 53;
constexpr int kDegreeUnit = 14;
constexpr char16_t kDegreeSign = 176;

std::u16string Widened(const char* text) { return std::u16string(text, text + std::char_traits<char>::length(text)); }

// A measure as the status bar shows it: two decimals at most, so a value
// near zero reads "0" or "0.05", never "-1.0e-02" as the short form writes
// values under a tenth. Feet and fractions keep their own forms.
std::u16string StatusMeasure(double value, int unit) {
  const double shown = DocToUnits(value, unit);
  const bool decimal = unit != 2 && unit != 3 && unit != 5;
  if (std::fabs(shown) < 0.005) return FormatMeasureShort(0, unit);
  if (decimal && std::fabs(shown) < 0.1) {
    char text[32];
    std::snprintf(text, sizeof text, "%0.2f", shown);
    return Widened(text);
  }
  return FormatMeasureShort(value, unit);
}

}  // namespace

mv::StatusTexts CPointerInfo::BuildPointerInfo(const MVDPoint* point) {
  mv::StatusTexts texts;
  CMVDocument* model = m_view.GetModel();
  const int unit = model ? model->GetMeasurementUnit() : 8;
  auto length = [unit](double value) { return StatusMeasure(value, unit); };
  auto angle = [](double radians) { return StatusMeasure(radians, kDegreeUnit) + kDegreeSign; };

  if (point != nullptr) {
    MVDPoint p = *point;
    CMVPaint* group = m_view.GetEditedGroup();
    if (group != nullptr && group->IsKindOf(kGroupTypeCode)) group->WorldToLocalPt(p);
    texts.pointer = u"Mouse: [ " + length(p.x) + u", " + length(p.y) + u" ]";
  }

  const bool captured = m_view.GetSafeHwnd() != nullptr && ::GetCapture() == m_view.GetSafeHwnd();
  const int operation = m_view.GetMouseOperation();
  std::u16string selection, identifier;
  CMVCommonObj* first = m_view.GetSelection().empty() ? nullptr : m_view.GetSelection().front().shape;
  if (first != nullptr && first->IsKindOf(CMVPlaceObject::kTypeCode)) {
    CMVPlaceObject* shape = first->AsPlaceObject();
    if (operation == kOperationRotate) {
      selection = u"Angle: " + angle(shape->GetAngle());
    } else {
      selection = u"Width: " + length(shape->GetWidth()) + u",  Height: " + length(shape->GetHeight());
      if (!(captured && operation != kOperationMove)) selection += u",  Angle: " + angle(shape->GetAngle());
    }
    const CMVPaint* paint = first->AsPaint();
    identifier = u"ID: " + Widened(std::to_string(paint ? paint->GetId() : 0).c_str());
  } else if (first != nullptr && first->IsKindOf(CMVServiceObj::kTypeCode)) {
    if (auto* guide = dynamic_cast<CMVServiceObj*>(first))
      selection = u"X: " + length(guide->GetPinX()) + u", Y: " + length(guide->GetPinY()) + u", Angle:" +
                  angle(guide->GetAngle());
  }
  texts.selection = selection;
  texts.identifier = identifier;

  if (m_view.GetToolMode() == kToolEyedropper) {
    texts.selection.reset();
    if (point != nullptr) {
      MVDPoint device = *point;
      m_view.GetTool().DocToDevicePrecise(device, true);
      const int x = static_cast<int>(device.x), y = static_cast<int>(device.y);
      HDC dc = ::GetDC(m_view.GetSafeHwnd());
      const COLORREF color = dc ? ::GetPixel(dc, x, y) : CLR_INVALID;
      if (dc) ::ReleaseDC(m_view.GetSafeHwnd(), dc);
      char text[64];
      std::snprintf(text, sizeof text, "Mouse [ %.4d, %.4d ] pix", x, y);
      texts.pointer = Widened(text);
      if (color != CLR_INVALID) {
        std::snprintf(text, sizeof text, "R:%d G:%d B:%d", GetRValue(color), GetGValue(color), GetBValue(color));
        texts.selection = Widened(text);
        texts.swatch = color;
      }
    }
  }
  return texts;
}

void CPointerInfo::FormatPointerInfo(const MVDPoint* point) { mv::SetStatusTexts(BuildPointerInfo(point)); }

bool CPointerInfo::OnViewMessage(UINT message, WPARAM, LPARAM lParam, LRESULT*) {
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
      const POINT device{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      const MVDPoint point = m_view.GetTool().DeviceToDoc(device, true);
      FormatPointerInfo(&point);
      break;
    }
    default: break;
  }
  return false;
}

void CPointerInfo::OnViewActivation(BOOL activate, CView*, CView*) {
  if (!activate) return;
  const RECT client = m_view.GetClientArea();
  const MVDPoint corner = m_view.GetTool().DeviceToDoc(POINT{client.left, client.top}, true);
  FormatPointerInfo(&corner);
}

namespace {
std::unique_ptr<CMVViewExtension> MakePointerInfo(CMavelView& view) { return std::make_unique<CPointerInfo>(view); }
}  // namespace

void RegisterPointerInfo() { RegisterViewExtension(MakePointerInfo); }
