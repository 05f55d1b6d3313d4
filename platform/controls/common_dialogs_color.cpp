// The plain colour dialog: 48 basic and 16 custom swatches, red, green and
// blue fields and a sample.
#include <algorithm>

#include "platform/controls/common_dialogs.h"
#include "platform/controls/common_dialogs_internal.h"

namespace mv::controls_detail {
namespace {

constexpr COLORREF kBasic[48] = {
    RGB(255, 128, 128), RGB(255, 255, 128), RGB(128, 255, 128), RGB(0, 255, 128),   RGB(128, 255, 255), RGB(0, 128, 255),
    RGB(255, 128, 192), RGB(255, 128, 255), RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 64),
    RGB(0, 255, 255),   RGB(0, 128, 192),   RGB(128, 128, 192), RGB(255, 0, 255),   RGB(128, 64, 64),   RGB(255, 128, 64),
    RGB(0, 255, 0),     RGB(0, 128, 128),   RGB(0, 64, 128),    RGB(128, 128, 255), RGB(128, 0, 64),    RGB(255, 0, 128),
    RGB(128, 0, 0),     RGB(255, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 64),    RGB(0, 0, 255),     RGB(0, 0, 160),
    RGB(128, 0, 128),   RGB(128, 0, 255),   RGB(64, 0, 0),      RGB(128, 64, 0),    RGB(0, 64, 0),      RGB(0, 64, 64),
    RGB(0, 0, 128),     RGB(0, 0, 64),      RGB(64, 0, 64),     RGB(64, 0, 128),    RGB(0, 0, 0),       RGB(128, 128, 0),
    RGB(128, 128, 64),  RGB(128, 128, 128), RGB(64, 128, 128),  RGB(192, 192, 192), RGB(64, 0, 64),     RGB(255, 255, 255)};

class ColorDialog final : public CommonDialog {
 public:
  explicit ColorDialog(const CHOOSECOLORW* cc) {
    m_color = (cc->Flags & CC_RGBINIT) ? (cc->rgbResult & 0xFFFFFF) : RGB(0, 0, 0);
    if (cc->lpCustColors) std::copy_n(cc->lpCustColors, 16, m_custom);
    else std::fill(std::begin(m_custom), std::end(m_custom), RGB(255, 255, 255));
  }
  COLORREF Color() const { return m_color; }
  const COLORREF* Custom() const { return m_custom; }

  INT_PTR Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_INITDIALOG: {
        m_dialog = dialog;
        ShowFields();
        const auto at = std::find(std::begin(kBasic), std::end(kBasic), m_color);
        if (at != std::end(kBasic)) {
          SendMessageW(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, kColorBasic + static_cast<int>(at - kBasic))), TRUE);
          return FALSE;
        }
        return TRUE;
      }
      case WM_DRAWITEM: {
        const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        Draw(*dis);
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, TRUE);
        return TRUE;
      }
      case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const WORD code = HIWORD(wParam);
        if (id == IDOK || id == IDCANCEL) {
          EndDialog(dialog, id);
          return TRUE;
        }
        if (id >= kColorBasic && id < kColorBasic + 48 && code == BN_CLICKED) {
          Choose(kBasic[id - kColorBasic]);
          return TRUE;
        }
        if (id >= kColorCustom && id < kColorCustom + 16 && code == BN_CLICKED) {
          m_slot = id - kColorCustom;
          Choose(m_custom[m_slot]);
          return TRUE;
        }
        if ((id == kColorRed || id == kColorGreen || id == kColorBlue) && code == EN_CHANGE && !m_updating) {
          int r = GetRValue(m_color), g = GetGValue(m_color), b = GetBValue(m_color);
          int* target = id == kColorRed ? &r : id == kColorGreen ? &g : &b;
          int v = 0;
          if (ItemNumber(dialog, id, &v)) *target = std::clamp(v, 0, 255);
          m_color = RGB(r, g, b);
          InvalidateRect(GetDlgItem(dialog, kColorSample), nullptr, TRUE);
          return TRUE;
        }
        if (id == kColorAdd && code == BN_CLICKED) {
          m_custom[m_slot] = m_color;
          InvalidateRect(GetDlgItem(dialog, kColorCustom + m_slot), nullptr, TRUE);
          m_slot = (m_slot + 1) % 16;
          return TRUE;
        }
        return FALSE;
      }
      default: return FALSE;
    }
  }

 private:
  void Choose(COLORREF c) {
    m_color = c;
    ShowFields();
  }

  void ShowFields() {
    m_updating = true;
    SetDlgItemInt(m_dialog, kColorRed, GetRValue(m_color), FALSE);
    SetDlgItemInt(m_dialog, kColorGreen, GetGValue(m_color), FALSE);
    SetDlgItemInt(m_dialog, kColorBlue, GetBValue(m_color), FALSE);
    m_updating = false;
    InvalidateRect(GetDlgItem(m_dialog, kColorSample), nullptr, TRUE);
  }

  void Draw(const DRAWITEMSTRUCT& dis) {
    const int id = static_cast<int>(dis.CtlID);
    COLORREF c = m_color;
    if (id >= kColorBasic && id < kColorBasic + 48) c = kBasic[id - kColorBasic];
    else if (id >= kColorCustom && id < kColorCustom + 16) c = m_custom[id - kColorCustom];
    RECT r = dis.rcItem;
    DrawEdge(dis.hDC, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    HBRUSH brush = CreateSolidBrush(c);
    FillRect(dis.hDC, &r, brush);
    DeleteObject(brush);
    if (dis.itemState & ODS_FOCUS) {
      RECT f = dis.rcItem;
      InflateRect(&f, -1, -1);
      DrawFocusRect(dis.hDC, &f);
    }
  }

  COLORREF m_color;
  COLORREF m_custom[16];
  int m_slot = 0;  // the custom swatch "Add to Custom Colors" fills next
  bool m_updating = false;
  HWND m_dialog = nullptr;
};

DLGTEMPLATEW ColorTemplate() {
  TemplateBuilder b(u"Color", 222, 168);
  b.Add(WC_STATIC, u"&Basic colors:", -1, SS_LEFT, 4, 4, 140, 9);
  for (int i = 0; i < 48; ++i)
    b.Add(WC_BUTTON, u"", kColorBasic + i, BS_OWNERDRAW | (i == 0 ? WS_TABSTOP | WS_GROUP : 0),
          static_cast<short>(4 + (i % 8) * 18), static_cast<short>(14 + (i / 8) * 14), 14, 11);
  b.Add(WC_STATIC, u"&Custom colors:", -1, SS_LEFT, 4, 106, 140, 9);
  for (int i = 0; i < 16; ++i)
    b.Add(WC_BUTTON, u"", kColorCustom + i, BS_OWNERDRAW | (i == 0 ? WS_TABSTOP | WS_GROUP : 0),
          static_cast<short>(4 + (i % 8) * 18), static_cast<short>(116 + (i / 8) * 14), 14, 11);
  b.Add(WC_STATIC, u"", kColorSample, SS_OWNERDRAW, 152, 14, 64, 34)
      .Add(WC_STATIC, u"&Red:", -1, SS_LEFT, 152, 58, 28, 8)
      .Add(WC_EDIT, u"", kColorRed, WS_TABSTOP | WS_GROUP | WS_BORDER | ES_NUMBER, 184, 56, 30, 12)
      .Add(WC_STATIC, u"&Green:", -1, SS_LEFT, 152, 74, 28, 8)
      .Add(WC_EDIT, u"", kColorGreen, WS_TABSTOP | WS_GROUP | WS_BORDER | ES_NUMBER, 184, 72, 30, 12)
      .Add(WC_STATIC, u"Bl&ue:", -1, SS_LEFT, 152, 90, 28, 8)
      .Add(WC_EDIT, u"", kColorBlue, WS_TABSTOP | WS_GROUP | WS_BORDER | ES_NUMBER, 184, 88, 30, 12)
      .Add(WC_BUTTON, u"&Add to Custom Colors", kColorAdd, WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON, 146, 116, 74, 14)
      .Add(WC_BUTTON, u"OK", IDOK, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 4, 150, 44, 14)
      .Add(WC_BUTTON, u"Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 52, 150, 44, 14);
  return b.Template();
}

}  // namespace
}  // namespace mv::controls_detail

BOOL ChooseColorW(CHOOSECOLORW* cc) {
  using namespace mv::controls_detail;
  SetCommonDialogError(0);
  if (!cc || cc->lStructSize != sizeof(CHOOSECOLORW)) {
    SetCommonDialogError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  ColorDialog dialog(cc);
  const INT_PTR r = RunCommonDialog(ColorTemplate(), cc->hwndOwner, dialog);
  if (r == -1) {
    SetCommonDialogError(CDERR_DIALOGFAILURE);
    return FALSE;
  }
  // Custom colours are kept whichever way the dialog ends.
  if (cc->lpCustColors) std::copy_n(dialog.Custom(), 16, cc->lpCustColors);
  if (r != IDOK) return FALSE;
  cc->rgbResult = dialog.Color();
  return TRUE;
}
