#include "dialogs/mv_color_dlg.h"

#include <algorithm>
#include <string>

#include "core/dc/index_decoder.h"
#include "dialogs/app_message_box.h"
#include "model/document/mv_document.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/common_dialogs.h"
#include "platform/controls/controls.h"
#include "platform/gdi/dib32.h"

IMPLEMENT_DYNAMIC(CMVColorDlg, CMVDialog)

namespace {

constexpr UINT kFieldId = 1256, kCurrentId = 1251, kOldId = 1252;
constexpr UINT kFieldPlace = 1414, kCurrentPlace = 1411, kOldPlace = 1412;
constexpr UINT kLabel1 = 1257, kSlider1 = 1261, kEdit1 = 1265, kPercent1 = 1269;
constexpr UINT kAlphaLabel = 1418, kAlphaSlider = 1273, kAlphaEdit = 1276, kAlphaPercent = 1277;
constexpr UINT kScheme = 1274, kSystem = 1275;
constexpr UINT kRgbSchemeText = 2703, kCmykSchemeText = 2704;
constexpr std::uint32_t kFlagsMask = 0x80000000u;  // the none bit survives every change

CString Number(int value) {
  CString text;
  text.Format(u"%d", value);
  return text;
}

}  // namespace

// ---------------------------------------------------------------------------
// Colour windows

BEGIN_MESSAGE_MAP(CColorStatic, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

BOOL CColorStatic::CreateAt(UINT id, const RECT& rect, CWnd* parent) {
  return CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, parent->GetSafeHwnd(), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)));
}

void CColorStatic::Draw(HDC dc) {
  CRect client;
  GetClientRect(&client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  if (!m_shown) return;
  client.DeflateRect(1, 1);
  MV_COLOR shown(m_shown->GetCode() & ~kColorNone);
  HBRUSH brush = CreateSolidBrush(m_owner->Resolve(shown));
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  FrameRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  if (m_shown->IsNone()) {
    // The none mark: a red cross over the swatch.
    HPEN pen = CreatePen(PS_SOLID, 2, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, client.left + 2, client.top + 2, nullptr);
    LineTo(dc, client.right - 2, client.bottom - 2);
    MoveToEx(dc, client.right - 2, client.top + 2, nullptr);
    LineTo(dc, client.left + 2, client.bottom - 2);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

void CColorStatic::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(GetSafeHwnd(), &ps);
  Draw(dc);
  EndPaint(GetSafeHwnd(), &ps);
}

void CColorStatic::OnClick(int, int) {}

void CColorStatic::OnLButtonUp(UINT, CPoint point) { OnClick(point.x, point.y); }

void CColorStatic::OnMouseMove(UINT, CPoint point) {
  if (!m_tracking) {
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = GetSafeHwnd();
    m_tracking = TrackMouseEvent(&track);
  }
  OnHover(point.x, point.y);
}

LRESULT CColorStatic::OnMouseLeave(WPARAM, LPARAM) {
  m_tracking = FALSE;
  OnLeave();
  return 0;
}

void CColorStaticOLD::OnClick(int, int) { m_owner->TakeOldColor(); }

CGammaStatic::~CGammaStatic() {
  if (m_bitmap) DeleteObject(m_bitmap);
}

void CGammaStatic::Draw(HDC dc) {
  CRect client;
  GetClientRect(&client);
  const int width = client.Width(), height = client.Height();
  if (width <= 0 || height <= 0) return;
  if (!m_bitmap || m_bitmapSize != CSize(width, height)) {
    if (m_bitmap) DeleteObject(m_bitmap);
    std::uint8_t* bits = nullptr;
    m_bitmap = mv::CreateTopDownDib32(width, height, &bits);
    if (!m_bitmap) return;
    m_bitmapSize = CSize(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint32_t code = CMVColorDlg::FieldColor(width, height, x, y);
        std::uint8_t* p = bits + (std::size_t(y) * width + x) * 4;
        p[0] = static_cast<std::uint8_t>(code >> 16);
        p[1] = static_cast<std::uint8_t>(code >> 8);
        p[2] = static_cast<std::uint8_t>(code);
        p[3] = 255;
      }
    }
  }
  HDC memory = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(memory, m_bitmap);
  BitBlt(dc, 0, 0, width, height, memory, 0, 0, SRCCOPY);
  SelectObject(memory, old);
  DeleteDC(memory);
  FrameRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void CGammaStatic::OnClick(int x, int y) {
  CRect client;
  GetClientRect(&client);
  m_owner->TakeFieldColor(CMVColorDlg::FieldColor(client.Width(), client.Height(), x, y));
}

// ---------------------------------------------------------------------------
// The dialog

BEGIN_MESSAGE_MAP(CMVColorDlg, CMVDialog)
  ON_CONTROL(EN_CHANGE, 1265, OnEditChanged)
  ON_CONTROL(EN_CHANGE, 1266, OnEditChanged)
  ON_CONTROL(EN_CHANGE, 1267, OnEditChanged)
  ON_CONTROL(EN_CHANGE, 1268, OnEditChanged)
  ON_CONTROL(EN_CHANGE, 1276, OnEditChanged)
  ON_CONTROL(CBN_SELCHANGE, 1274, OnSchemeChanged)
  ON_BN_CLICKED(1275, OnSystemColor)
  ON_MESSAGE(WM_HSCROLL, OnHScroll)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMVColorDlg::CMVColorDlg(const MV_COLOR& color, int, CWnd* parent)
    : CMVDialog(kTemplateId, parent),
      m_old(color.GetCode()),
      m_current(color.GetCode()),
      m_transparency(dynamic_cast<const MV_COLOR_WA*>(&color) ? color.GetTransparency() : 0) {
  if (mv::DialogServices* services = mv::GetDialogServices()) m_paletteOwner = services->ActiveDocument();
}

CMVColorDlg::~CMVColorDlg() = default;

const MV_COLOR_STORAGE* CMVColorDlg::Palette() const {
  return m_paletteOwner ? m_paletteOwner->GetIndexDecoder().GetPalette() : nullptr;
}

COLORREF CMVColorDlg::Resolve(const MV_COLOR& color) const { return color.GetRGB(Palette()); }

COLORREF CMVColorDlg::GetColorRef() const { return Resolve(m_current); }

MV_COLOR_WA CMVColorDlg::GetColor() const {
  return MV_COLOR_WA(m_current.GetCode(), m_transparency, m_current.GetFlags());
}

std::uint32_t CMVColorDlg::FieldColor(int W, int H, int x, int y) {
  if (x < 0 || x >= W || W <= 0 || H <= 0) return kColorRgb;
  const int x16 = static_cast<int>(0.16 * W), x32 = static_cast<int>(0.32 * W), x48 = static_cast<int>(0.48 * W),
            x64 = static_cast<int>(0.64 * W), x80 = static_cast<int>(0.8 * W), x96 = static_cast<int>(0.96 * W);
  const int m = static_cast<int>(0.5 * H), y20 = static_cast<int>(0.2 * H), y90 = static_cast<int>(0.9 * H);
  const int t = m - y, u = H - y;
  int r, g, b;
  if (x >= x96) {
    const int level = y <= y20 ? 255 : (y <= y90 ? 255 * (y90 - y) / std::max(1, y90 - y20) : 0);
    r = g = b = level;
  } else {
    // Roles of the channels: 255, 0, or the ramp value k (-1).
    int roles[3];
    int k;
    const auto ramp = [](int num, int den) { return den == 0 ? 0 : 255 * num / den; };
    if (x < x16) {
      roles[0] = 255, roles[1] = -1, roles[2] = 0, k = ramp(x, x16);
    } else if (x < x32) {
      roles[0] = -1, roles[1] = 255, roles[2] = 0, k = ramp(x32 - x, x32 - x16);
    } else if (x < x48) {
      roles[0] = 0, roles[1] = 255, roles[2] = -1, k = ramp(x - x32, x48 - x32);
    } else if (x < x64) {
      roles[0] = 0, roles[1] = -1, roles[2] = 255, k = ramp(x64 - x, x64 - x48);
    } else if (x < x80) {
      roles[0] = -1, roles[1] = 0, roles[2] = 255, k = ramp(x - x64, x80 - x64);
    } else {
      roles[0] = 255, roles[1] = 0, roles[2] = -1, k = ramp(x96 - x, x96 - x80);
    }
    int channels[3];
    for (int i = 0; i < 3; ++i) {
      const int role = roles[i];
      if (m == 0) {
        channels[i] = role == -1 ? k : role;
      } else if (y <= m) {
        channels[i] = role == 255 ? 255 : role == 0 ? 255 * t / m : k + (255 - k) * t / m;
      } else {
        channels[i] = role == 255 ? 255 * u / m : role == 0 ? 0 : k + k * t / m;
      }
    }
    r = channels[0], g = channels[1], b = channels[2];
  }
  return kColorRgb | static_cast<std::uint32_t>(b & 0xFF) << 16 | static_cast<std::uint32_t>(g & 0xFF) << 8 |
         static_cast<std::uint32_t>(r & 0xFF);
}

BOOL CMVColorDlg::PickSystemColor(const MV_COLOR& color, COLORREF& result, HWND owner) {
  static COLORREF custom[16] = {};
  CHOOSECOLORW choose{};
  choose.lStructSize = sizeof(choose);
  choose.hwndOwner = owner;
  choose.rgbResult = color.GetRGB(nullptr) == kNoDeviceColor ? 0 : color.GetRGB(nullptr);
  if (mv::DialogServices* services = mv::GetDialogServices(); services && services->ActiveDocument()) {
    choose.rgbResult = color.GetRGB(services->ActiveDocument()->GetIndexDecoder().GetPalette());
  }
  choose.lpCustColors = custom;
  choose.Flags = CC_RGBINIT | CC_ANYCOLOR;
  if (!ChooseColorW(&choose)) return FALSE;
  result = choose.rgbResult;
  return TRUE;
}

int CMVColorDlg::Slider(UINT id) const { return static_cast<int>(SendDlgItemMessage(id, TBM_GETPOS)); }

void CMVColorDlg::SetSlider(UINT id, int min, int max, int position) {
  SendDlgItemMessage(id, TBM_SETRANGE, TRUE, MAKELONG(min, max));
  SendDlgItemMessage(id, TBM_SETPOS, TRUE, position);
}

void CMVColorDlg::Show(UINT id, bool show) {
  if (HWND item = ::GetDlgItem(GetSafeHwnd(), static_cast<int>(id))) ::ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

BOOL CMVColorDlg::OnInitDialog() {
  CMVDialog::OnInitDialog();
  m_field = std::make_unique<CGammaStatic>(this);
  m_currentSwatch = std::make_unique<CColorStatic>(this, &m_current);
  m_oldSwatch = std::make_unique<CColorStaticOLD>(this, &m_old);
  const auto placeOf = [this](UINT id, CRect fallback) {
    CWnd* place = GetDlgItem(id);
    if (!place || ::GetDeviceCaps(::GetDC(nullptr), LOGPIXELSX) < 96) return fallback;
    place->ShowWindow(SW_HIDE);
    CRect r;
    ::GetWindowRect(place->GetSafeHwnd(), &r);
    ::ScreenToClient(GetSafeHwnd(), reinterpret_cast<POINT*>(&r.left));
    ::ScreenToClient(GetSafeHwnd(), reinterpret_cast<POINT*>(&r.right));
    return r;
  };
  CRect field = placeOf(kFieldPlace, CRect(10, 5, 219, 182));
  // Whole sixteenths keep the hue columns even.
  field.right = field.left + field.Width() / 16 * 16;
  field.bottom = field.top + field.Height() / 16 * 16;
  m_field->CreateAt(kFieldId, field, this);
  m_currentSwatch->CreateAt(kCurrentId, placeOf(kCurrentPlace, CRect(67, 218, 113, 237)), this);
  m_oldSwatch->CreateAt(kOldId, placeOf(kOldPlace, CRect(152, 218, 198, 237)), this);

  m_guard = false;
  SetSlider(kAlphaSlider, 0, 100, m_transparency);
  SetDlgItemText(kAlphaEdit, Number(m_transparency));
  for (UINT id : {kAlphaLabel, kAlphaSlider, kAlphaEdit, kAlphaPercent}) Show(id, true);
  SendDlgItemMessage(kScheme, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mv::LoadAppText(kRgbSchemeText).c_str()));
  SendDlgItemMessage(kScheme, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(mv::LoadAppText(kCmykSchemeText).c_str()));
  SelectScheme();
  ShowControlsFor(m_current);
  m_guard = true;
  return TRUE;
}

void CMVColorDlg::ResolveIndex() {
  if (!m_current.IsIndex()) return;
  const MV_COLOR_STORAGE* palette = Palette();
  if (palette) {
    m_current = MV_COLOR_WA(palette[PaletteSlot(m_current.GetCode())].GetCode());
  } else {
    // No document: the grey that colours without a palette show.
    const COLORREF grey = m_current.GetRGB(nullptr);
    m_current = MV_COLOR_WA(kColorRgb | (grey & 0xFFFFFF));
  }
}

void CMVColorDlg::SelectScheme() {
  bool cmyk = m_current.IsCMYK();
  if (m_current.IsIndex()) {
    if (const MV_COLOR_STORAGE* palette = Palette()) cmyk = palette[PaletteSlot(m_current.GetCode())].IsCMYK();
  }
  SendDlgItemMessage(kScheme, CB_SETCURSEL, cmyk ? 1 : 0);
}

void CMVColorDlg::ShowControlsFor(const MV_COLOR& given) {
  MV_COLOR color = given;
  if (color.IsIndex()) {
    const MV_COLOR_STORAGE* palette = Palette();
    color = palette ? MV_COLOR(palette[PaletteSlot(color.GetCode())].GetCode())
                    : MV_COLOR(kColorRgb | (given.GetRGB(nullptr) & 0xFFFFFF));
  }
  if (color.GetCode() & kColorTexture) color = MV_COLOR(0x10FFFFFF);
  if (color.IsCMYK()) {
    const char16_t* labels[] = {u"C", u"M", u"Y", u"K"};
    const int values[] = {color.GetCyan(), color.GetMagenta(), color.GetYellow(), color.GetBlack()};
    for (UINT i = 0; i < 4; ++i) {
      SetDlgItemText(kLabel1 + i, labels[i]);
      Show(kLabel1 + i, true);
      Show(kSlider1 + i, true);
      Show(kEdit1 + i, true);
      SetSlider(kSlider1 + i, 0, 100, values[i]);
      SetDlgItemText(kEdit1 + i, Number(values[i]));
      SetDlgItemText(kPercent1 + i, u"%");
      Show(kPercent1 + i, true);
    }
    for (UINT id : {kAlphaLabel, kAlphaSlider, kAlphaEdit, kAlphaPercent}) Show(id, false);
  } else if (color.IsRGB()) {
    const char16_t* labels[] = {u"R", u"G", u"B"};
    const int values[] = {color.GetRed(), color.GetGreen(), color.GetBlue()};
    for (UINT i = 0; i < 3; ++i) {
      SetDlgItemText(kLabel1 + i, labels[i]);
      SetSlider(kSlider1 + i, 0, 255, values[i]);
      SetDlgItemText(kEdit1 + i, Number(values[i]));
      SetDlgItemText(kPercent1 + i, u"");
    }
    SetDlgItemText(kLabel1 + 3, u"");
    SetDlgItemText(kPercent1 + 3, u"");
    for (UINT id : {kLabel1 + 3, kSlider1 + 3, kEdit1 + 3, kPercent1 + 3}) Show(id, false);
    for (UINT id : {kAlphaLabel, kAlphaSlider, kAlphaEdit, kAlphaPercent}) Show(id, true);
  }
}

void CMVColorDlg::RefreshSwatch() {
  if (m_currentSwatch && m_currentSwatch->GetSafeHwnd()) {
    ::InvalidateRect(m_currentSwatch->GetSafeHwnd(), nullptr, FALSE);
    ::UpdateWindow(m_currentSwatch->GetSafeHwnd());
  }
}

LRESULT CMVColorDlg::OnHScroll(WPARAM, LPARAM scrollBar) {
  if (!m_guard) return 0;
  const int id = ::GetDlgCtrlID(reinterpret_cast<HWND>(scrollBar));
  m_guard = false;
  if (id == static_cast<int>(kAlphaSlider)) {
    m_transparency = static_cast<std::uint8_t>(Slider(kAlphaSlider));
    CString text;
    text.Format(u"%3d%%", m_transparency);
    SetDlgItemText(kAlphaEdit, text);
  } else if (id >= static_cast<int>(kSlider1) && id < static_cast<int>(kSlider1 + 4)) {
    const std::uint32_t none = m_current.GetCode() & kFlagsMask;
    ResolveIndex();
    if (m_current.IsRGB()) {
      m_current.SetRGB(static_cast<std::int16_t>(Slider(kSlider1)), static_cast<std::int16_t>(Slider(kSlider1 + 1)),
                       static_cast<std::int16_t>(Slider(kSlider1 + 2)));
    } else if (m_current.IsCMYK()) {
      m_current.SetCMYK(Slider(kSlider1), Slider(kSlider1 + 1), Slider(kSlider1 + 2), Slider(kSlider1 + 3));
    }
    m_current.SetCode(m_current.GetCode() | none);
    RefreshSwatch();
    for (UINT i = 0; i < 4; ++i) SetDlgItemText(kEdit1 + i, Number(Slider(kSlider1 + i)));
    SetDlgItemText(kAlphaEdit, Number(Slider(kAlphaSlider)));
  }
  m_guard = true;
  return 0;
}

void CMVColorDlg::OnEditChanged() {
  if (!m_guard) return;
  m_guard = false;
  int values[4];
  for (UINT i = 0; i < 4; ++i) {
    BOOL number = FALSE;
    values[i] = static_cast<int>(GetDlgItemInt(kEdit1 + i, &number, TRUE));
    if (!number) values[i] = 0;
  }
  BOOL alphaNumber = FALSE;
  const int alpha = static_cast<int>(GetDlgItemInt(kAlphaEdit, &alphaNumber, TRUE));
  if (alphaNumber && static_cast<std::uint8_t>(alpha) != m_transparency) m_transparency = static_cast<std::uint8_t>(alpha);
  const std::uint32_t none = m_current.GetCode() & kFlagsMask;
  ResolveIndex();
  if (m_current.IsRGB()) {
    for (int& v : values) v = std::clamp(v, 0, 255);
    for (UINT i = 0; i < 3; ++i) SendDlgItemMessage(kSlider1 + i, TBM_SETPOS, TRUE, values[i]);
    SendDlgItemMessage(kAlphaSlider, TBM_SETPOS, TRUE, m_transparency);
    m_current.SetRGB(static_cast<std::int16_t>(values[0]), static_cast<std::int16_t>(values[1]),
                     static_cast<std::int16_t>(values[2]));
    m_current.SetTransparency(m_transparency);
  } else if (m_current.IsCMYK()) {
    for (int& v : values) v = std::clamp(v, 0, 100);
    for (UINT i = 0; i < 4; ++i) SendDlgItemMessage(kSlider1 + i, TBM_SETPOS, TRUE, values[i]);
    m_current.SetCMYK(values[0], values[1], values[2], values[3]);
  }
  m_current.SetCode(m_current.GetCode() | none);
  RefreshSwatch();
  m_guard = true;
}

void CMVColorDlg::OnSchemeChanged() {
  if (!m_guard) return;
  m_guard = false;
  const std::uint32_t none = m_current.GetCode() & kFlagsMask;
  ResolveIndex();
  const bool toCmyk = SendDlgItemMessage(kScheme, CB_GETCURSEL) == 1;
  const std::uint32_t code = m_current.GetCode();
  if (toCmyk) {
    if (m_current.IsRGB()) {
      m_current.SetCode(kColorCmyk | RgbToCmyk(code & 0xFFFFFF));
    } else if (!m_current.IsCMYK()) {
      m_current.SetCode(kColorCmyk);
    }
  } else {
    if (m_current.IsCMYK()) {
      m_current.SetCode(kColorRgb | CmykToRgb(code & kColorValueMask));
    } else if (!m_current.IsRGB()) {
      m_current.SetCode(kColorRgb);
    }
  }
  m_current.SetCode((m_current.GetCode() & ~kColorNone) | none);
  RefreshSwatch();
  ShowControlsFor(m_current);
  m_guard = true;
}

void CMVColorDlg::TakeFieldColor(std::uint32_t code) {
  const std::uint32_t none = m_current.GetCode() & kFlagsMask;
  MV_COLOR picked(code);
  if (m_current.IsCMYK()) picked.SetCode(kColorCmyk | RgbToCmyk(code & 0xFFFFFF));
  m_current = MV_COLOR_WA(picked.GetCode() | none);
  m_guard = false;
  RefreshSwatch();
  SelectScheme();
  ShowControlsFor(m_current);
  m_guard = true;
}

void CMVColorDlg::TakeOldColor() {
  m_guard = false;
  m_current = m_old;
  RefreshSwatch();
  SelectScheme();
  ShowControlsFor(m_current);
  m_guard = true;
}

void CMVColorDlg::OnSystemColor() {
  if (!m_guard) return;
  m_guard = false;
  COLORREF chosen = 0;
  // Cancelling the system dialog keeps the colour as it was.
  if (PickSystemColor(m_current, chosen, GetSafeHwnd())) {
    const std::uint32_t none = m_current.GetCode() & kColorNone;
    m_current = MV_COLOR_WA(kColorRgb | (chosen & 0xFFFFFF) | none);
    RefreshSwatch();
    SelectScheme();
    ShowControlsFor(m_current);
  }
  m_guard = true;
}

void CMVColorDlg::OnDestroy() {
  for (CWnd* window : {static_cast<CWnd*>(m_field.get()), static_cast<CWnd*>(m_currentSwatch.get()),
                       static_cast<CWnd*>(m_oldSwatch.get())}) {
    if (window && window->GetSafeHwnd()) window->DestroyWindow();
  }
  CMVDialog::OnDestroy();
}
