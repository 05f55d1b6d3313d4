#include "dialogs/custom_prop_dialog.h"

#include <algorithm>

#include "core/mv_command.h"
#include "core/util/string_path.h"
#include "dialogs/app_message_box.h"
#include "dialogs/color_list.h"
#include "dialogs/define_custom_prop_dialog.h"
#include "model/document/mv_document.h"
#include "model/shapes/custom_property.h"
#include "model/shapes/paint.h"
#include "platform/gdi/gdi.h"

namespace values_ids = mv::custom_prop_ids;

BEGIN_MESSAGE_MAP(CMVDlgCustomProp, CMVDialog)
  ON_WM_DESTROY()
  ON_BN_CLICKED(values_ids::kDefine, OnDefine)
END_MESSAGE_MAP()

namespace {

constexpr int kRowPitch = 22;
constexpr int kRowHeight = 18;
constexpr int kEditorWidth = 200;
constexpr int kMinLabelWidth = 100;
constexpr int kMaxDialogWidth = 800;
constexpr int kFullContainerBottom = 220;
constexpr int kPaletteItemCount = 32;  // then the custom colour

std::u16string CustomText(HWND window) {
  const int length = ::GetWindowTextLengthW(window);
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  ::GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

std::u16string ItemText(HWND combo, int index) {
  const LRESULT length = ::SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return {};
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

int ComboCount(HWND combo) { return static_cast<int>(::SendMessageW(combo, CB_GETCOUNT, 0, 0)); }

// The list search of the value setters: whole text, case ignored.
int FindIgnoringCase(HWND combo, const std::u16string& text) {
  return static_cast<int>(
      ::SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())));
}

// Pieces of a list format: an empty piece between two ";" counts, nothing
// after a final ";" does.
std::vector<std::u16string> SplitListFormat(const std::u16string& format) {
  std::vector<std::u16string> items;
  std::size_t start = 0;
  while (start < format.size()) {
    const std::size_t end = format.find(u';', start);
    if (end == std::u16string::npos) {
      items.push_back(format.substr(start));
      break;
    }
    items.push_back(format.substr(start, end - start));
    start = end + 1;
  }
  return items;
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
           const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

// "#RRGGBB" (shorter forms padded) as an RGB colour.
bool ParseHexColor(std::u16string_view text, MV_COLOR& color) {
  std::uint32_t code = 0;
  if (!ParseHtmlColor(text, code)) return false;
  color = MV_COLOR(code);
  return true;
}

std::u16string HexColorText(COLORREF rgb) { return FormatHtmlColor(0x10000000u | (rgb & 0xFFFFFF)); }

const MVPalette* DocumentPalette(CMVPaint* shape) {
  mv::DialogServices* services = mv::GetDialogServices();
  CMVDocument* document = services ? services->ActiveDocument() : nullptr;
  (void)shape;
  return document ? &document->GetIndexDecoder().Palette() : nullptr;
}

// The palette a colour list shows: the document's, else the default one.
const MVPalette& ShownPalette(CMVPaint* shape) {
  if (const MVPalette* palette = DocumentPalette(shape)) return *palette;
  static const MVPalette fallback = [] {
    MVPalette p;
    LoadDefaultPalette(p);
    return p;
  }();
  return fallback;
}

bool IsShown(const CMVCustomProp& property, int mode) {
  if (property.GetInvisible()) return false;
  return mode != CMVDlgCustomProp::kModeVerify || property.GetVerify();
}

void MoveBy(HWND dialog, int id, int dx, int dy, int grow) {
  HWND control = ::GetDlgItem(dialog, id);
  if (control == nullptr) return;
  RECT r{};
  ::GetWindowRect(control, &r);
  POINT corner{r.left, r.top};
  ::ScreenToClient(dialog, &corner);
  ::MoveWindow(control, corner.x + dx, corner.y + dy, r.right - r.left + grow, r.bottom - r.top, TRUE);
}

}  // namespace

MVCtrlItem::~MVCtrlItem() {
  wrapper.reset();
  if (window != nullptr && ::IsWindow(window)) ::DestroyWindow(window);
}

// ---------------------------------------------------------------------------
// The scroll container

BOOL MVScrollCtrl::Create(CWnd* parent, const RECT& rect, DWORD style, UINT id) {
  return CreateEx(WS_EX_CONTROLPARENT, nullptr, u"", style | WS_CHILD | WS_VISIBLE, rect, parent, id);
}

void MVScrollCtrl::SetContentSize(int width, int height) {
  // Measured without bars: a bar shows only for content larger than the area.
  ::ShowScrollBar(GetSafeHwnd(), SB_BOTH, FALSE);
  RECT client{};
  ::GetClientRect(GetSafeHwnd(), &client);
  const auto setBar = [this](int bar, int content, int visible) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = content > visible ? content - 1 : 0;
    info.nPage = content > visible ? static_cast<UINT>(visible) : 0;
    info.nPos = 0;
    ::SetScrollInfo(GetSafeHwnd(), bar, &info, TRUE);
    ::ShowScrollBar(GetSafeHwnd(), bar, content > visible);
  };
  setBar(SB_VERT, height, client.bottom);
  setBar(SB_HORZ, width, client.right);
}

void MVScrollCtrl::OnScroll(int bar, WORD code, int thumb) {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL;
  if (!::GetScrollInfo(GetSafeHwnd(), bar, &info) || info.nPage == 0) return;  // hidden: no scrolling
  int position = info.nPos;
  switch (code) {
    case SB_LINEUP: position -= kLineStep; break;
    case SB_LINEDOWN: position += kLineStep; break;
    case SB_PAGEUP: position -= kPageStep; break;
    case SB_PAGEDOWN: position += kPageStep; break;
    case SB_THUMBTRACK: position = thumb; break;
    case SB_TOP: position = 0; break;
    case SB_BOTTOM: position = info.nMax; break;
    default: break;
  }
  const int limit = info.nMax - static_cast<int>(info.nPage) + 1;
  position = std::clamp(position, 0, std::max(0, limit));
  if (position == info.nPos) return;
  const int delta = info.nPos - position;
  info.fMask = SIF_POS;
  info.nPos = position;
  ::SetScrollInfo(GetSafeHwnd(), bar, &info, TRUE);
  if (bar == SB_VERT)
    ::ScrollWindow(GetSafeHwnd(), 0, delta, nullptr, nullptr);
  else
    ::ScrollWindow(GetSafeHwnd(), delta, 0, nullptr, nullptr);
}

LRESULT MVScrollCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_VSCROLL:
    case WM_HSCROLL:
      OnScroll(message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
      return 0;
    case WM_ERASEBKGND: {
      RECT client{};
      ::GetClientRect(GetSafeHwnd(), &client);
      ::FillRect(reinterpret_cast<HDC>(wParam), &client, ::GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_COMMAND:
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
      if (HWND dialog = ::GetParent(GetSafeHwnd())) return ::SendMessageW(dialog, message, wParam, lParam);
      return 0;
    default: return CWnd::WindowProc(message, wParam, lParam);
  }
}

// ---------------------------------------------------------------------------
// The dialog

CMVDlgCustomProp::CMVDlgCustomProp(CMVUndoManager* undo, CMVPaint* shape, int mode, CWnd* parent)
    : CMVDialog(kCustomPropTemplateId, parent), m_undo(undo), m_shape(shape), m_mode(mode) {}

CMVDlgCustomProp::~CMVDlgCustomProp() = default;

BOOL CMVDlgCustomProp::OnInitDialog() {
  const BOOL result = CMVDialog::OnInitDialog();
  (void)m_scroller.Create(this, RECT{5, 5, 355, kFullContainerBottom}, WS_VSCROLL | WS_HSCROLL | WS_TABSTOP,
                          values_ids::kScroll);
  ::ShowScrollBar(GetSafeHwnd(), SB_BOTH, FALSE);
  m_prompt = std::make_unique<CMVStaticTextControl>(this, values_ids::kPrompt);
  BuildRows();
  if (!m_items.empty() && m_items.size() > 1 && m_items[1]->kind == MVCtrlItem::kEdit) {
    ::SetFocus(m_items[1]->window);
    return FALSE;
  }
  return result;
}

void CMVDlgCustomProp::DestroyRows() {
  m_items.clear();
  m_ownerDrawnIds.clear();
  if (m_shrink != 0 || m_widthChange != 0) Resize(-m_shrink, -1);
}

void CMVDlgCustomProp::Resize(int reduction, int newWidth) {
  HWND dialog = GetSafeHwnd();
  RECT frame{};
  ::GetWindowRect(dialog, &frame);
  const int oldWidth = frame.right - frame.left;
  // Undoing an earlier resize restores the width it changed.
  const int width = newWidth < 0 ? oldWidth - m_widthChange : newWidth;
  const int grow = width - oldWidth;
  ::MoveWindow(dialog, frame.left, frame.top, width, frame.bottom - frame.top - reduction, TRUE);
  RECT box{};
  ::GetWindowRect(m_scroller.GetSafeHwnd(), &box);
  ::MoveWindow(m_scroller.GetSafeHwnd(), 5, 5, newWidth < 0 && grow == 0 ? box.right - box.left : width - 15,
               box.bottom - box.top - reduction, TRUE);
  for (int id : {values_ids::kPromptLabel, values_ids::kDefine, kHelpButtonId}) MoveBy(dialog, id, 0, -reduction, 0);
  for (int id : {IDOK, IDCANCEL}) MoveBy(dialog, id, grow, -reduction, 0);
  for (int id : {values_ids::kLine1, values_ids::kLine2, values_ids::kPrompt}) MoveBy(dialog, id, 0, -reduction, grow);
  m_shrink += reduction;
  m_widthChange += grow;
}

void CMVDlgCustomProp::BuildRows() {
  DestroyRows();
  if (m_shape == nullptr) return;
  HWND container = m_scroller.GetSafeHwnd();
  const HFONT font = reinterpret_cast<HFONT>(::SendMessageW(GetSafeHwnd(), WM_GETFONT, 0, 0));

  std::vector<CMVCustomProp*> shown;
  for (int i = 0; i < m_shape->GetCustomPropCount(); ++i)
    if (CMVCustomProp* property = m_shape->GetCustomPropAt(i); property && IsShown(*property, m_mode))
      shown.push_back(property);

  // The label column fits the widest label in the dialog's font.
  int labelWidth = kMinLabelWidth;
  if (HDC dc = ::GetDC(GetSafeHwnd())) {
    HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
    for (const CMVCustomProp* property : shown) {
      const std::u16string text = property->GetLabel() + u":";
      SIZE size{};
      ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
      labelWidth = std::max(labelWidth, static_cast<int>(size.cx));
    }
    if (old) ::SelectObject(dc, old);
    ::ReleaseDC(GetSafeHwnd(), dc);
  }

  int listEditors = 0;
  for (std::size_t r = 0; r < shown.size(); ++r) {
    CMVCustomProp& property = *shown[r];
    const int y = 5 + kRowPitch * static_cast<int>(r);
    const int row = static_cast<int>(r);
    auto label = std::make_unique<MVCtrlItem>();
    label->kind = MVCtrlItem::kLabel;
    label->property = &property;
    const std::u16string labelText = property.GetLabel() + u":";
    label->window = ::CreateWindowExW(0, u"STATIC", labelText.c_str(), WS_CHILD | WS_VISIBLE, 5, y, labelWidth,
                                      kRowHeight, container, reinterpret_cast<HMENU>(values_ids::kFirstLabel + row),
                                      nullptr, nullptr);
    label->wrapper = std::make_unique<CMVStaticControl>(&m_scroller, values_ids::kFirstLabel + row);
    ::SendMessageW(label->window, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    m_items.push_back(std::move(label));

    const int type = property.GetType();
    if (type > CMVCustomProp::kColor) continue;
    auto editor = std::make_unique<MVCtrlItem>();
    editor->property = &property;
    editor->value = property.GetValue();
    editor->format = property.GetFormat();
    const int x = labelWidth + 10;
    int id = values_ids::kFirstEditor + row;
    if (type == CMVCustomProp::kString || type == CMVCustomProp::kNumber) {
      editor->kind = MVCtrlItem::kEdit;
      editor->window = ::CreateWindowExW(WS_EX_STATICEDGE, u"EDIT", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                                         x, y, kEditorWidth, kRowHeight, container, reinterpret_cast<HMENU>(id),
                                         nullptr, nullptr);
      editor->wrapper = std::make_unique<CMVEditControl>(&m_scroller, id);
    } else if (type == CMVCustomProp::kFixedList || type == CMVCustomProp::kBoolean) {
      editor->kind = MVCtrlItem::kFixedList;
      editor->window = ::CreateWindowExW(0, u"COMBOBOX", u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                                         x, y, kEditorWidth, kRowHeight + 100, container,
                                         reinterpret_cast<HMENU>(id), nullptr, nullptr);
    } else if (type == CMVCustomProp::kVariableList) {
      editor->kind = MVCtrlItem::kVariableList;
      id = values_ids::kFirstListEditor + listEditors++;
      editor->window = ::CreateWindowExW(0, u"COMBOBOX", u"",
                                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL,
                                         x, y, kEditorWidth, kRowHeight + 100, container,
                                         reinterpret_cast<HMENU>(id), nullptr, nullptr);
    } else {
      editor->kind = MVCtrlItem::kColorList;
      id = values_ids::kFirstListEditor + listEditors++;
      editor->window = ::CreateWindowExW(
          0, u"COMBOBOX", u"",
          WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS, x,
          y, kEditorWidth, kRowHeight + 82, container, reinterpret_cast<HMENU>(id), nullptr, nullptr);
      m_ownerDrawnIds.push_back(id);
      ::SendMessageW(editor->window, CB_SETITEMHEIGHT, 0, mv::kColorListItemHeight);
    }
    ::SendMessageW(editor->window, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    if (editor->kind == MVCtrlItem::kFixedList || editor->kind == MVCtrlItem::kVariableList) {
      const std::vector<std::u16string> items = type == CMVCustomProp::kBoolean
                                                    ? std::vector<std::u16string>{u"FALSE", u"TRUE"}
                                                    : SplitListFormat(editor->format);
      for (const std::u16string& text : items)
        ::SendMessageW(editor->window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    } else if (editor->kind == MVCtrlItem::kColorList) {
      FillColorList(*editor);
    }
    PutValue(*editor);
    m_items.push_back(std::move(editor));
  }
  ShowPrompt(shown.empty() ? nullptr : shown.front());

  // Few rows shrink the dialog (ten grow it a little); more keep it and scroll.
  const int lastTop = shown.empty() ? 0 : 5 + kRowPitch * (static_cast<int>(shown.size()) - 1);
  RECT frame{};
  ::GetWindowRect(GetSafeHwnd(), &frame);
  const int wanted = labelWidth + 240;
  const int width = wanted <= kMaxDialogWidth ? wanted : frame.right - frame.left;
  if (lastTop + 10 < 215)
    Resize(190 - lastTop, width);
  else if (labelWidth > kMinLabelWidth)
    Resize(0, width);
  m_scroller.SetContentSize(labelWidth + 225, lastTop + 10);
}

void CMVDlgCustomProp::FillColorList(MVCtrlItem& item) {
  ::SendMessageW(item.window, CB_RESETCONTENT, 0, 0);
  if (item.format.empty()) {
    for (int i = 0; i <= kPaletteItemCount; ++i) ::SendMessageW(item.window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u""));
    return;
  }
  ColorList colors;
  int count = 0;
  if (!colors.Parse(item.format, count)) return;
  for (int i = 0; i < count; ++i) {
    ColorListEntry entry;
    if (colors.GetEntry(i, entry))
      ::SendMessageW(item.window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.name.c_str()));
  }
}

void CMVDlgCustomProp::PutValue(MVCtrlItem& item) {
  const std::u16string& value = item.value;
  switch (item.kind) {
    case MVCtrlItem::kEdit: ::SetWindowTextW(item.window, value.c_str()); break;
    case MVCtrlItem::kVariableList: {
      const int index = FindIgnoringCase(item.window, value);
      if (index >= 0)
        ::SendMessageW(item.window, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
      else
        ::SetWindowTextW(item.window, value.c_str());
      break;
    }
    case MVCtrlItem::kFixedList:
      if (item.property->GetType() == CMVCustomProp::kBoolean)
        ::SendMessageW(item.window, CB_SETCURSEL, EqualsIgnoringCase(value, u"TRUE") ? 1 : 0, 0);
      else
        ::SendMessageW(item.window, CB_SETCURSEL, static_cast<WPARAM>(FindIgnoringCase(item.window, value)), 0);
      break;
    case MVCtrlItem::kColorList: {
      if (!value.empty()) {
        const int named = FindIgnoringCase(item.window, value);
        if (named >= 0) {
          ::SendMessageW(item.window, CB_SETCURSEL, static_cast<WPARAM>(named), 0);
          break;
        }
      }
      MV_COLOR color;
      const bool parsed = ParseHexColor(value, color);
      const int index = parsed ? FindPaletteIndex(ShownPalette(m_shape), color.GetRGB(nullptr)) : -1;
      int select = -1;
      if (!item.format.empty()) {
        if (index >= 0) select = index >= 224 ? index - 224 : index;
      } else if (index >= 240) {
        select = index - 224;
      } else if (index >= 0 && index < 16) {
        select = index;
      } else {
        select = kPaletteItemCount;
        item.customColor = parsed ? color : MV_COLOR();
      }
      if (select >= ComboCount(item.window)) select = -1;
      ::SendMessageW(item.window, CB_SETCURSEL, static_cast<WPARAM>(select), 0);
      break;
    }
    default: break;
  }
}

void CMVDlgCustomProp::ReadEditors() {
  for (const std::unique_ptr<MVCtrlItem>& owned : m_items) {
    MVCtrlItem& item = *owned;
    switch (item.kind) {
      case MVCtrlItem::kEdit: item.value = CustomText(item.window); break;
      case MVCtrlItem::kColorList: {
        const int index = static_cast<int>(::SendMessageW(item.window, CB_GETCURSEL, 0, 0));
        if (ComboCount(item.window) == 0 || index < 0) break;
        if (!item.format.empty()) {
          item.value = ItemText(item.window, index);
        } else if (index < kPaletteItemCount) {
          item.value = HexColorText(MV_COLOR(static_cast<std::uint32_t>(mv::PaletteEntryOfColorItem(index)))
                                        .GetRGB(ShownPalette(m_shape).data()));
        } else {
          item.value = HexColorText(item.customColor.GetRGB(ShownPalette(m_shape).data()));
        }
        break;
      }
      case MVCtrlItem::kVariableList: {
        item.value = CustomText(item.window);
        const bool chosen = ::SendMessageW(item.window, CB_GETCURSEL, 0, 0) >= 0;
        if (!item.value.empty() && !chosen && FindIgnoringCase(item.window, item.value) < 0)
          ::SendMessageW(item.window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.value.c_str()));
        std::u16string format;
        for (int i = 0; i < ComboCount(item.window); ++i) format += (i ? u";" : u"") + ItemText(item.window, i);
        item.format = format;
        break;
      }
      case MVCtrlItem::kFixedList: {
        const int index = static_cast<int>(::SendMessageW(item.window, CB_GETCURSEL, 0, 0));
        if (index >= 0) item.value = ItemText(item.window, index);
        break;
      }
      default: break;
    }
  }
}

void CMVDlgCustomProp::WriteBack() {
  if (m_shape == nullptr) return;
  for (const std::unique_ptr<MVCtrlItem>& owned : m_items) {
    MVCtrlItem& item = *owned;
    if (item.kind == MVCtrlItem::kLabel || item.property == nullptr) continue;
    CMVCustomProp& property = *item.property;
    if (item.kind == MVCtrlItem::kVariableList && item.format != property.GetFormat())
      (void)m_shape->SetString(&property.format, mv::custom_prop_cells::kFormat, item.format, m_undo, CMVCommand::kSetString);
    if (item.value != property.GetValue())
      (void)m_shape->SetString(&property.value, mv::custom_prop_cells::kValue, item.value, m_undo, CMVCommand::kSetString);
  }
}

void CMVDlgCustomProp::ShowPrompt(const CMVCustomProp* property) {
  if (!m_prompt) return;
  m_prompt->SetText(property ? property->GetPrompt().c_str() : u"");
  m_prompt->Invalidate();
}

MVCtrlItem* CMVDlgCustomProp::ItemOfWindow(HWND window) {
  for (const std::unique_ptr<MVCtrlItem>& item : m_items)
    if (item->window == window || (window && ::IsChild(item->window, window))) return item.get();
  return nullptr;
}

void CMVDlgCustomProp::OnOK() {
  ReadEditors();
  WriteBack();
  EndDialog(IDOK);
}

void CMVDlgCustomProp::OnDefine() {
  ReadEditors();
  WriteBack();
  if (m_shape == nullptr) return;
  CMVDlgDefineCustomProp define(this);
  define.SetProperties(CMVDlgDefineCustomProp::DefinitionsOf(*m_shape));
  if (define.DoModal() != IDOK) return;
  define.ApplyTo(m_undo, *m_shape);
  BuildRows();
  if (m_items.size() > 1 && m_items[1]->kind == MVCtrlItem::kEdit) ::SetFocus(m_items[1]->window);
}

BOOL CMVDlgCustomProp::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && ::IsChild(m_scroller.GetSafeHwnd(), msg->hwnd)) {
    // Enter stays inside the rows; in a variable list it adds the typed entry.
    MVCtrlItem* item = ItemOfWindow(msg->hwnd);
    if (item != nullptr && item->kind == MVCtrlItem::kVariableList) {
      const std::u16string text = CustomText(item->window);
      const LRESULT index = ::SendMessageW(item->window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
      ::SendMessageW(item->window, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    }
    return TRUE;
  }
  return CMVDialog::PreTranslateMessage(msg);
}

BOOL CMVDlgCustomProp::OnCommand(WPARAM wParam, LPARAM lParam) {
  const WORD code = HIWORD(wParam);
  if ((code == EN_SETFOCUS || code == CBN_SETFOCUS) && LOWORD(wParam) >= values_ids::kFirstEditor) {
    if (MVCtrlItem* item = ItemOfWindow(reinterpret_cast<HWND>(lParam))) {
      ShowPrompt(item->property);
      return TRUE;
    }
  }
  return CMVDialog::OnCommand(wParam, lParam);
}

BOOL CMVDlgCustomProp::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_MEASUREITEM) {
    auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    if (measure && std::count(m_ownerDrawnIds.begin(), m_ownerDrawnIds.end(), static_cast<int>(measure->CtlID))) {
      measure->itemHeight = mv::kColorListItemHeight;
      if (result) *result = TRUE;
      return TRUE;
    }
  } else if (message == WM_DRAWITEM) {
    const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
    if (draw && std::count(m_ownerDrawnIds.begin(), m_ownerDrawnIds.end(), static_cast<int>(draw->CtlID))) {
      DrawColorItem(*draw);
      if (result) *result = TRUE;
      return TRUE;
    }
  }
  return CMVDialog::OnWndMsg(message, wParam, lParam, result);
}

void CMVDlgCustomProp::DrawColorItem(const DRAWITEMSTRUCT& draw) {
  if (draw.itemID == static_cast<UINT>(-1)) return;
  MVCtrlItem* item = ItemOfWindow(draw.hwndItem);
  const int index = static_cast<int>(draw.itemID);
  const std::u16string text = ItemText(draw.hwndItem, index);
  COLORREF rgb = kNoDeviceColor;
  MV_COLOR listed;
  if (!text.empty() && text[0] == u'#' && ParseHexColor(text, listed))
    rgb = listed.GetRGB(nullptr);
  else if (index < kPaletteItemCount)
    rgb = MV_COLOR(static_cast<std::uint32_t>(mv::PaletteEntryOfColorItem(index))).GetRGB(ShownPalette(m_shape).data());
  else if (item != nullptr)
    rgb = item->customColor.GetRGB(ShownPalette(m_shape).data());
  mv::DrawColorSwatchItem(draw, rgb, text);
}

void CMVDlgCustomProp::OnDestroy() {
  m_items.clear();
  m_ownerDrawnIds.clear();
  m_prompt.reset();
  CMVDialog::OnDestroy();
}

bool EditCustomPropertiesDialog(CMVPaint* shape, CMVUndoManager* undo) {
  if (shape == nullptr || !shape->HasCustomPropToVerify()) return false;
  CMVDlgCustomProp dialog(undo, shape, CMVDlgCustomProp::kModeVerify);
  (void)dialog.DoModal();
  return true;
}
