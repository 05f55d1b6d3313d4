// The font dialog: face, style and size lists, effects and a sample.
#include <algorithm>
#include <cmath>
#include <set>

#include "platform/base/utf16.h"
#include "platform/controls/common_dialogs.h"
#include "platform/controls/common_dialogs_internal.h"

namespace mv::controls_detail {
namespace {

constexpr const char16_t* kStyles[] = {u"Regular", u"Italic", u"Bold", u"Bold Italic"};
constexpr int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
struct NamedColor {
  const char16_t* name;
  COLORREF color;
};
constexpr NamedColor kColors[] = {
    {u"Black", RGB(0, 0, 0)},       {u"Maroon", RGB(128, 0, 0)},   {u"Green", RGB(0, 128, 0)},
    {u"Olive", RGB(128, 128, 0)},   {u"Navy", RGB(0, 0, 128)},     {u"Purple", RGB(128, 0, 128)},
    {u"Teal", RGB(0, 128, 128)},    {u"Gray", RGB(128, 128, 128)}, {u"Silver", RGB(192, 192, 192)},
    {u"Red", RGB(255, 0, 0)},       {u"Lime", RGB(0, 255, 0)},     {u"Yellow", RGB(255, 255, 0)},
    {u"Blue", RGB(0, 0, 255)},      {u"Fuchsia", RGB(255, 0, 255)}, {u"Aqua", RGB(0, 255, 255)},
    {u"White", RGB(255, 255, 255)}};

struct Face {
  std::u16string name;
  BYTE charset = DEFAULT_CHARSET;
  BYTE pitchAndFamily = 0;
  bool operator<(const Face& o) const { return CompareNoCase(name, o.name) < 0; }
};

int CollectFace(const LOGFONTW* lf, const TEXTMETRICW*, DWORD, LPARAM data) {
  auto* faces = reinterpret_cast<std::set<Face>*>(data);
  std::u16string name;
  for (int i = 0; i < LF_FACESIZE && lf->lfFaceName[i]; ++i) name.push_back(lf->lfFaceName[i]);
  if (!name.empty() && name.front() != u'@') faces->insert(Face{name, lf->lfCharSet, lf->lfPitchAndFamily});
  return 1;
}

std::vector<Face> InstalledFaces(DWORD flags) {
  std::set<Face> faces;
  HDC dc = CreateCompatibleDC(nullptr);
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExW(dc, &query, CollectFace, reinterpret_cast<LPARAM>(&faces), 0);
  DeleteDC(dc);
  std::vector<Face> out;
  for (const Face& f : faces)
    if (!(flags & CF_FIXEDPITCHONLY) || (f.pitchAndFamily & 0x3) == FIXED_PITCH) out.push_back(f);
  return out;
}

class FontDialog final : public CommonDialog {
 public:
  FontDialog(CHOOSEFONTW* cf, std::vector<Face> faces) : m_cf(cf), m_faces(std::move(faces)) {}

  INT_PTR Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case WM_INITDIALOG: Init(dialog); return TRUE;
      case WM_NCDESTROY:
        if (m_sampleFont) DeleteObject(m_sampleFont);
        m_sampleFont = nullptr;
        return FALSE;
      case WM_DRAWITEM: DrawSample(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)); return TRUE;
      case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const WORD code = HIWORD(wParam);
        if (id == IDOK) {
          if (Accept()) EndDialog(dialog, IDOK);
          return TRUE;
        }
        if (id == IDCANCEL) {
          EndDialog(dialog, IDCANCEL);
          return TRUE;
        }
        if (code == CBN_SELCHANGE || code == CBN_EDITCHANGE || code == BN_CLICKED) {
          InvalidateRect(GetDlgItem(dialog, kFontSample), nullptr, TRUE);
          return TRUE;
        }
        return FALSE;
      }
      default: return FALSE;
    }
  }

  LOGFONTW m_result{};
  int m_tenths = 0;
  COLORREF m_color = 0;
  int m_style = 0;

 private:
  int Dpi() const { return (m_cf->Flags & CF_PRINTERFONTS) && m_cf->hDC ? GetDeviceCaps(m_cf->hDC, LOGPIXELSY) : 96; }

  void Init(HWND dialog) {
    m_dialog = dialog;
    HWND faces = GetDlgItem(dialog, kFontFace);
    for (const Face& f : m_faces) SendMessageW(faces, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.name.c_str()));
    HWND styles = GetDlgItem(dialog, kFontStyle);
    for (const char16_t* s : kStyles) SendMessageW(styles, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
    HWND sizes = GetDlgItem(dialog, kFontSize);
    for (int s : kSizes) {
      if ((m_cf->Flags & CF_LIMITSIZE) && (s < m_cf->nSizeMin || s > m_cf->nSizeMax)) continue;
      SendMessageW(sizes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(FormatInt(s).c_str()));
    }
    HWND colors = GetDlgItem(dialog, kFontColor);
    for (const NamedColor& c : kColors) SendMessageW(colors, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.name));
    int face = 0, style = 0, color = 0;
    std::u16string size = u"10";
    if ((m_cf->Flags & CF_INITTOLOGFONTSTRUCT) && m_cf->lpLogFont) {
      const LOGFONTW& lf = *m_cf->lpLogFont;
      const std::u16string name(lf.lfFaceName);
      for (std::size_t i = 0; i < m_faces.size(); ++i)
        if (EqualsNoCase(m_faces[i].name, name)) face = static_cast<int>(i);
      style = (lf.lfItalic ? 1 : 0) + (lf.lfWeight >= FW_BOLD ? 2 : 0);
      if (lf.lfHeight != 0) size = FormatInt(std::lround(std::abs(lf.lfHeight) * 72.0 / Dpi()));
      CheckDlgButton(dialog, kFontStrikeOut, lf.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
      CheckDlgButton(dialog, kFontUnderline, lf.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
    }
    for (int i = 0; i < 16; ++i)
      if (kColors[i].color == (m_cf->rgbColors & 0xFFFFFF)) color = i;
    SendMessageW(faces, CB_SETCURSEL, static_cast<WPARAM>(face), 0);
    SendMessageW(styles, CB_SETCURSEL, static_cast<WPARAM>(style), 0);
    SendMessageW(colors, CB_SETCURSEL, static_cast<WPARAM>(color), 0);
    SetWindowTextW(sizes, size.c_str());
    if (!(m_cf->Flags & CF_EFFECTS))
      for (int id : {kFontStrikeOut, kFontUnderline, kFontColor}) ShowWindow(GetDlgItem(dialog, id), SW_HIDE);
  }

  // The font the fields describe; false when the size is not a number.
  bool Describe(LOGFONTW* lf, int* tenths) const {
    const LRESULT face = SendDlgItemMessageW(m_dialog, kFontFace, CB_GETCURSEL, 0, 0);
    const LRESULT style = SendDlgItemMessageW(m_dialog, kFontStyle, CB_GETCURSEL, 0, 0);
    std::u16string sizeText = ItemText(m_dialog, kFontSize);
    std::replace(sizeText.begin(), sizeText.end(), u',', u'.');
    const auto size = ParseDouble(sizeText);
    if (face < 0 || !size) return false;
    *tenths = static_cast<int>(std::lround(*size * 10));
    *lf = LOGFONTW{};
    lf->lfHeight = -MulDiv(*tenths, Dpi(), 720);
    lf->lfWeight = (style == 2 || style == 3) ? FW_BOLD : FW_NORMAL;
    lf->lfItalic = (style == 1 || style == 3) ? 1 : 0;
    lf->lfUnderline = IsDlgButtonChecked(m_dialog, kFontUnderline) == BST_CHECKED;
    lf->lfStrikeOut = IsDlgButtonChecked(m_dialog, kFontStrikeOut) == BST_CHECKED;
    const Face& f = m_faces[static_cast<std::size_t>(face)];
    lf->lfCharSet = f.charset;
    lf->lfPitchAndFamily = f.pitchAndFamily;
    std::copy_n(f.name.data(), std::min<std::size_t>(f.name.size(), LF_FACESIZE - 1), lf->lfFaceName);
    return true;
  }

  bool Accept() {
    LOGFONTW lf;
    int tenths = 0;
    const int low = (m_cf->Flags & CF_LIMITSIZE) ? m_cf->nSizeMin : 1;
    const int high = (m_cf->Flags & CF_LIMITSIZE) ? m_cf->nSizeMax : 1638;
    if (!Describe(&lf, &tenths) || tenths < low * 10 || tenths > high * 10) {
      const std::u16string text = u"Size must be between " + FormatInt(low) + u" and " + FormatInt(high) + u" points.";
      MessageBoxW(m_dialog, text.c_str(), u"Font", MB_OK | MB_ICONEXCLAMATION);
      SetFocus(GetDlgItem(m_dialog, kFontSize));
      return false;
    }
    m_result = lf;
    m_tenths = tenths;
    const LRESULT color = SendDlgItemMessageW(m_dialog, kFontColor, CB_GETCURSEL, 0, 0);
    m_color = color >= 0 ? kColors[color].color : RGB(0, 0, 0);
    m_style = static_cast<int>(std::max<LRESULT>(0, SendDlgItemMessageW(m_dialog, kFontStyle, CB_GETCURSEL, 0, 0)));
    return true;
  }

  void DrawSample(const DRAWITEMSTRUCT& dis) {
    RECT r = dis.rcItem;
    FillRect(dis.hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
    DrawEdge(dis.hDC, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    LOGFONTW lf;
    int tenths = 0;
    if (!Describe(&lf, &tenths)) return;
    lf.lfHeight = -MulDiv(tenths, 96, 720);
    if (m_sampleFont) DeleteObject(m_sampleFont);
    m_sampleFont = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(dis.hDC, m_sampleFont);
    SetBkMode(dis.hDC, TRANSPARENT);
    const LRESULT color = SendDlgItemMessageW(m_dialog, kFontColor, CB_GETCURSEL, 0, 0);
    SetTextColor(dis.hDC, (m_cf->Flags & CF_EFFECTS) && color >= 0 ? kColors[color].color : RGB(0, 0, 0));
    DrawTextW(dis.hDC, u"AaBbYyZz", 8, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dis.hDC, old);
  }

  CHOOSEFONTW* m_cf;
  std::vector<Face> m_faces;
  HWND m_dialog = nullptr;
  HFONT m_sampleFont = nullptr;
};

DLGTEMPLATEW FontTemplate() {
  TemplateBuilder b(u"Font", 250, 150);
  b.Add(WC_STATIC, u"&Font:", -1, SS_LEFT, 7, 7, 98, 9)
      .Add(WC_COMBOBOX, u"", kFontFace, WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST, 7, 17, 98, 100)
      .Add(WC_STATIC, u"Font st&yle:", -1, SS_LEFT, 110, 7, 70, 9)
      .Add(WC_COMBOBOX, u"", kFontStyle, WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST, 110, 17, 70, 80)
      .Add(WC_STATIC, u"&Size:", -1, SS_LEFT, 185, 7, 40, 9)
      .Add(WC_COMBOBOX, u"", kFontSize, WS_TABSTOP | WS_GROUP | CBS_DROPDOWN, 185, 17, 40, 100)
      .Add(WC_BUTTON, u"Effects", -1, BS_GROUPBOX, 7, 40, 98, 72)
      .Add(WC_BUTTON, u"Stri&keout", kFontStrikeOut, WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 13, 52, 80, 10)
      .Add(WC_BUTTON, u"&Underline", kFontUnderline, WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 13, 66, 80, 10)
      .Add(WC_STATIC, u"&Color:", -1, SS_LEFT, 13, 82, 30, 9)
      .Add(WC_COMBOBOX, u"", kFontColor, WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST, 13, 92, 86, 100)
      .Add(WC_STATIC, u"", kFontSample, SS_OWNERDRAW, 110, 44, 133, 68)
      .Add(WC_BUTTON, u"OK", IDOK, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 137, 128, 50, 14)
      .Add(WC_BUTTON, u"Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 193, 128, 50, 14);
  return b.Template();
}

}  // namespace
}  // namespace mv::controls_detail

BOOL ChooseFontW(CHOOSEFONTW* cf) {
  using namespace mv::controls_detail;
  SetCommonDialogError(0);
  if (!cf || cf->lStructSize != sizeof(CHOOSEFONTW)) {
    SetCommonDialogError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  if (!cf->lpLogFont) {
    SetCommonDialogError(CDERR_INITIALIZATION);
    return FALSE;
  }
  if ((cf->Flags & CF_LIMITSIZE) && cf->nSizeMax < cf->nSizeMin) {
    SetCommonDialogError(CFERR_MAXLESSTHANMIN);
    return FALSE;
  }
  std::vector<Face> faces = InstalledFaces(cf->Flags);
  if (faces.empty()) {
    SetCommonDialogError(CFERR_NOFONTS);
    return FALSE;
  }
  FontDialog dialog(cf, std::move(faces));
  const INT_PTR r = RunCommonDialog(FontTemplate(), cf->hwndOwner, dialog);
  if (r == -1) {
    SetCommonDialogError(CDERR_DIALOGFAILURE);
    return FALSE;
  }
  if (r != IDOK) return FALSE;
  *cf->lpLogFont = dialog.m_result;
  cf->iPointSize = dialog.m_tenths;
  if (cf->Flags & CF_EFFECTS) cf->rgbColors = dialog.m_color;
  const int style = dialog.m_style;
  cf->nFontType = static_cast<WORD>(SCREEN_FONTTYPE | ((style & 2) ? BOLD_FONTTYPE : REGULAR_FONTTYPE) |
                                    ((style & 1) ? ITALIC_FONTTYPE : 0));
  if ((cf->Flags & CF_USESTYLE) && cf->lpszStyle) {
    const std::u16string name = kStyles[style];
    std::copy(name.begin(), name.end(), cf->lpszStyle);
    cf->lpszStyle[name.size()] = 0;
  }
  return TRUE;
}
