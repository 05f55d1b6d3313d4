#include "view/commands/format_boxes.h"

#include <string>
#include <vector>

#include "core/dc/index_decoder.h"
#include "core/util/units.h"
#include "dialogs/app_message_box.h"
#include "dialogs/charset_combo.h"
#include "model/document/mv_document.h"
#include "model/shapes/paint.h"
#include "model/text/char_format_set.h"
#include "model/text/installed_fonts.h"
#include "platform/controls/controls.h"
#include "uiframework/mvs_toolbar.h"
#include "view/commands/command_context.h"
#include "view/commands/command_services.h"
#include "view/commands/layer_box_commands.h"
#include "view/commands/text_format_commands.h"
#include "view/core/mavel_view.h"

IMPLEMENT_SERIAL(CFontNameComboBoxButton, CCommonComboBoxButton, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_DYNCREATE(CFontSizeComboBox, CCommonComboBox)
IMPLEMENT_SERIAL(CFontSizeComboBoxButton, CCommonComboBoxButton, VERSIONABLE_SCHEMA | 1)
IMPLEMENT_SERIAL(CStylesComboBoxButton, CCommonComboBoxButton, VERSIONABLE_SCHEMA | 1)

namespace {

// The font records every font-name box shows, the faces they name and the
// table they were built from (compared by identity and faces, so that a
// table that grew is rebuilt too; only the faces are read back, the table
// may be gone).
struct FontBoxState {
  FCOMMBO_DATA_ARRAY data;
  std::vector<std::u16string> faces;      // shown: the table's, then the system's others
  std::vector<std::u16string> tableFaces;
  const CIndexDecoder* table = nullptr;
};

// Keys of the system's faces that the document's table lacks: the first is
// kSystemFaceKey, the next one below, and so on.
constexpr int kSystemFaceKey = -2;
FontBoxState& FontState() {
  static FontBoxState state;
  return state;
}

// What the styles boxes show: the document, its style names and its
// current style, so that a style added, renamed or removed refills them.
struct StylesBoxState {
  const CMVDocument* document = nullptr;
  std::vector<std::u16string> names;
  bool loaded = false;
};
StylesBoxState& StylesState() {
  static StylesBoxState state;
  return state;
}

std::vector<std::u16string> StyleNames(const CMVDocument* document) {
  std::vector<std::u16string> names;
  if (document == nullptr) return names;
  for (int i = 0; i < document->GetStyleCount(); ++i)
    if (const CMVStyle* style = document->GetStyleAt(i)) names.push_back(style->GetName());
  return names;
}

std::u16string DecimalText(int value) {
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

std::u16string FormatBoxText(int number, const char16_t* english) {
  std::u16string text = mv::LoadAppText(number);
  return text.empty() ? std::u16string(english) : text;
}

// The combo buttons of a command on every live toolbar.
template <class Button>
std::vector<Button*> BoxesOf(UINT command) {
  std::vector<CMVSToolbarButton*> buttons;
  CMVSToolBar::GetCommandButtons(command, buttons);
  std::vector<Button*> boxes;
  for (CMVSToolbarButton* button : buttons)
    if (auto* box = dynamic_cast<Button*>(button)) boxes.push_back(box);
  return boxes;
}

bool LiveControl(const CMVSToolbarComboBoxButton& box) { return box.control != nullptr && ::IsWindow(box.control); }

// True when the keyboard is in a toolbar combo: the update then only names
// the command for the help pane while one of its boxes shows its list.
bool LeaveBoxesWhileTyping(UINT command) {
  if (!ComboHasFocus()) return false;
  for (CMVSToolbarComboBoxButton* box : BoxesOf<CMVSToolbarComboBoxButton>(command))
    if (LiveControl(*box) && ::SendMessageW(box->control, CB_GETDROPPEDSTATE, 0, 0) != 0) {
      mv::SetDynamicHelpTopic(static_cast<int>(command));
      break;
    }
  return true;
}

// The box that sent the notification being handled, else the first live
// one (a command from elsewhere).
CMVSToolbarComboBoxButton* ChosenBox(UINT command) {
  if (CMVSToolbarComboBoxButton* sender = CLayerBoxCommands::FindSendingComboButton(command)) return sender;
  for (CMVSToolbarComboBoxButton* box : BoxesOf<CMVSToolbarComboBoxButton>(command))
    if (LiveControl(*box)) return box;
  return nullptr;
}

void SelectStyleInBoxes(int current) {
  for (CStylesComboBoxButton* box : BoxesOf<CStylesComboBoxButton>(mv::kCmdStylesBox)) {
    const DWORD data = static_cast<DWORD>(current);
    if (LiveControl(*box))
      SelectByItemData(box->control, data);
    for (std::size_t i = 0; i < box->itemData.size(); ++i)
      if (box->itemData[i] == data) box->selection = static_cast<int>(i);
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Buttons and boxes

namespace {
bool g_fontBoxFacesShown = true;

// A face of the table is installed when its record has an installed font;
// the system's faces (negative keys) are installed by definition.
bool FaceInstalled(int key) {
  if (key <= kSystemFaceKey) return true;
  const FCOMMBO_DATA_ARRAY& data = FontState().data;
  return key >= 0 && static_cast<std::size_t>(key) < data.size() && data[static_cast<std::size_t>(key)] != nullptr &&
         data[static_cast<std::size_t>(key)]->installed != nullptr;
}

// The face kind glyph, 16 x 15 at (x, y): a double T for an installed
// face, a red question mark for a missing one.
void DrawFaceKindGlyph(HDC dc, int x, int y, bool installed) {
  if (!installed) {
    HFONT font = ::CreateFontW(-13, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, u"MS Sans Serif");
    HGDIOBJ old = ::SelectObject(dc, font);
    ::SetTextColor(dc, RGB(255, 0, 0));
    RECT glyph{x, y, x + 16, y + 15};
    ::DrawTextW(dc, u"?", 1, &glyph, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    return;
  }
  const auto tee = [dc](int left, int top, COLORREF color) {
    HPEN pen = ::CreatePen(PS_SOLID, 2, color);
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, left, top, nullptr);
    ::LineTo(dc, left + 8, top);
    ::MoveToEx(dc, left + 4, top, nullptr);
    ::LineTo(dc, left + 4, top + 9);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
  };
  tee(x + 1, y + 2, RGB(128, 128, 128));
  tee(x + 6, y + 5, RGB(0, 0, 128));
}
}  // namespace

void mv::SetFontBoxFacesShown(bool on) { g_fontBoxFacesShown = on; }

BOOL CToolbarFontNameBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM && lParam != 0) {
    DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    if (result != nullptr) *result = TRUE;
    return TRUE;
  }
  return CFontNameComboBox::OnChildNotify(message, wParam, lParam, result);
}

void CToolbarFontNameBox::DrawItem(const DRAWITEMSTRUCT& item) const {
  HDC dc = item.hDC;
  const RECT box = item.rcItem;
  if ((item.itemState & ODS_FOCUS) != 0) ::DrawFocusRect(dc, &box);
  if (item.itemID == static_cast<UINT>(-1)) return;
  const int saved = ::SaveDC(dc);
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  HBRUSH brush = ::CreateSolidBrush(::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  ::FillRect(dc, &box, brush);
  ::SetBkMode(dc, TRANSPARENT);
  const int key = static_cast<int>(static_cast<std::intptr_t>(item.itemData));
  const bool installed = FaceInstalled(key);
  const int height = box.bottom - box.top;
  DrawFaceKindGlyph(dc, box.left, box.top + (height - 15) / 2, installed);

  const LRESULT length = ::SendMessageW(item.hwndItem, CB_GETLBTEXTLEN, item.itemID, 0);
  std::u16string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, u'\0');
  if (length > 0) ::SendMessageW(item.hwndItem, CB_GETLBTEXT, item.itemID, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
  // A missing face, and the closed box's field, in the plain dialog face.
  const bool ownFace = installed && (item.itemState & ODS_COMBOBOXEDIT) == 0 && g_fontBoxFacesShown;
  HFONT font = ::CreateFontW(-(height - 2), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0,
                             ownFace ? text.c_str() : u"MS Sans Serif");
  ::SelectObject(dc, font);
  ::SetTextColor(dc, !installed ? RGB(120, 120, 120) : ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RECT label{box.left + 22, box.top, box.right, box.bottom};
  ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  ::RestoreDC(dc, saved);
  ::DeleteObject(brush);
  ::DeleteObject(font);
}

HWND CFontNameComboBoxButton::CreateComboControl(HWND parent, const CRect& rect) {
  auto* box = new CToolbarFontNameBox;
  if (!box->CreateEx(0, WC_COMBOBOXW, u"", controlStyle, rect.left, rect.top, rect.Width(), rect.Height(), parent,
                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(command)))) {
    delete box;
    return nullptr;
  }
  box->m_live = true;
  box->m_commandId = ComboCommandId();
  control = box->GetSafeHwnd();
  // With no records yet the next update builds them and fills every box.
  const FontBoxState& state = FontState();
  box->FillFromFontTable(state.faces, state.data);
  return control;
}

BOOL CFontNameComboBoxButton::HandleControlNotify(UINT code) {
  const BOOL handled = CCommonComboBoxButton::HandleControlNotify(code);
  return code == CBN_SELENDOK || code == CBN_SELENDCANCEL ? TRUE : handled;
}

void CFontSizeComboBox::FillSizes(int size) {
  SendMessage(CB_RESETCONTENT);
  for (int entry = 6;; entry = NextFontSize(entry)) {
    const std::u16string text = DecimalText(entry);
    const LRESULT item = SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (entry == size) SendMessage(CB_SETCURSEL, static_cast<WPARAM>(item));
    if (NextFontSize(entry) == entry) break;
  }
  if (size != -1 && SendMessage(CB_GETCURSEL) < 0) ComboSelectOrSetText(m_hWnd, DecimalText(size));
}

HWND CFontSizeComboBoxButton::CreateComboControl(HWND parent, const CRect& rect) {
  auto* box = new CFontSizeComboBox;
  if (!box->CreateEx(0, WC_COMBOBOXW, u"", controlStyle, rect.left, rect.top, rect.Width(), rect.Height(), parent,
                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(command)))) {
    delete box;
    return nullptr;
  }
  box->m_live = true;
  box->m_commandId = ComboCommandId();
  box->FillSizes(-1);
  return box->GetSafeHwnd();
}

CStylesComboBoxButton::CStylesComboBoxButton() { StylesState().loaded = false; }

CStylesComboBoxButton::CStylesComboBoxButton(UINT command, int width)
    : CCommonComboBoxButton(command, width, kStyle) {
  StylesState().loaded = false;
}

HWND CStylesComboBoxButton::CreateComboControl(HWND parent, const CRect& rect) {
  // The next update fills the new box.
  StylesState().loaded = false;
  return CCommonComboBoxButton::CreateComboControl(parent, rect);
}

BOOL CStylesComboBoxButton::HandleControlNotify(UINT code) {
  const BOOL handled = CCommonComboBoxButton::HandleControlNotify(code);
  return code == CBN_SELENDCANCEL ? TRUE : handled;
}

// ---------------------------------------------------------------------------
// Shared fills

void mv::RebuildFontComboData(const CIndexDecoder* table) {
  FontBoxState& state = FontState();
  state.table = table;
  state.data.clear();
  state.faces.clear();
  state.tableFaces.clear();
  if (table != nullptr) {
    BuildFontComboData(*table, state.data);
    state.tableFaces = FontFaces(*table);
    state.faces = state.tableFaces;
    // A document's table holds the faces its text uses; the system's other
    // faces follow, so that any of them can be chosen.
    const MVInstalledFontList* system = GetSystemFonts().fonts.get();
    const InstalledFontList& installed = InstalledFontList::Instance();
    for (std::int32_t i = 0; i < installed.GetCount(); ++i) {
      const std::u16string& face = *installed.At(i).face;
      if (table->FindFont(face) >= 0) continue;
      const int key = kSystemFaceKey - static_cast<int>(state.faces.size() - state.tableFaces.size());
      state.data.push_back(std::make_unique<FontCommboData>(FontCommboData{system ? system->FindFace(face) : nullptr, key}));
      state.faces.push_back(face);
    }
  }
  RefillFontNameButtons();
}

void mv::RefillFontNameButtons() {
  const FontBoxState& state = FontState();
  for (CFontNameComboBoxButton* button : BoxesOf<CFontNameComboBoxButton>(kCmdFontName)) {
    auto* box = LiveControl(*button) ? dynamic_cast<CFontNameComboBox*>(CWnd::FromHandlePermanent(button->control))
                                     : nullptr;
    if (box == nullptr) continue;
    box->FillFromFontTable(state.faces, state.data);
    button->selection = -1;
  }
}

void mv::UpdateStylesComboButtons(CMVDocument* document) {
  StylesBoxState& state = StylesState();
  state = {document, StyleNames(document), true};
  const int current = document != nullptr ? document->GetCurrentStyleIndex() : -1;
  const std::u16string noStyle = FormatBoxText(375, u"No Style");
  for (CStylesComboBoxButton* box : BoxesOf<CStylesComboBoxButton>(kCmdStylesBox)) {
    if (!LiveControl(*box)) continue;
    box->RemoveAllItems();
    if (document == nullptr) continue;
    (void)box->AddItem(noStyle.c_str(), static_cast<DWORD>(-1));
    for (std::size_t i = 0; i < state.names.size(); ++i)
      (void)box->AddItem(state.names[i].c_str(), static_cast<DWORD>(i));
    (void)box->SelectItem(current + 1, FALSE);
  }
}

void mv::EmptyStylesBoxes() {
  const StylesBoxState& state = StylesState();
  if (state.loaded && state.document == nullptr) return;
  UpdateStylesComboButtons(nullptr);
}

void mv::ForgetFormatBoxDocument(const CMVDocument* document) {
  if (document == nullptr) return;
  if (FontState().table == &document->GetIndexDecoder()) RebuildFontComboData(nullptr);
  if (StylesState().document == document) StylesState().loaded = false;
}

void mv::AddFormatBoxes(CMVSToolBar& bar) {
  (void)bar.ReplaceButton(kCmdFontName, CFontNameComboBoxButton(kCmdFontName, CFontNameComboBoxButton::kWidth,
                                                                CFontNameComboBoxButton::kStyle));
  (void)bar.ReplaceButton(kCmdFontSize, CFontSizeComboBoxButton(kCmdFontSize, CFontSizeComboBoxButton::kWidth,
                                                                CFontSizeComboBoxButton::kStyle));
  (void)bar.ReplaceButton(kCmdStylesBox, CStylesComboBoxButton(kCmdStylesBox, CStylesComboBoxButton::kWidth));
  (void)bar.ReplaceButton(cmd::kLayerBox, CLayersComboBoxButton(cmd::kLayerBox, CLayersComboBoxButton::kWidth));
}

// ---------------------------------------------------------------------------
// The view's handlers

BEGIN_MESSAGE_MAP(CFormatBoxCommands, CMVViewExtension)
  ON_UPDATE_COMMAND_UI(mv::kCmdFontName, OnUpdateFontName)
  ON_COMMAND(mv::kCmdFontName, OnFontName)
  ON_CONTROL(CBN_SELENDOK, mv::kCmdFontName, OnFontName)
  ON_UPDATE_COMMAND_UI(mv::kCmdFontSize, OnUpdateFontSize)
  ON_COMMAND(mv::kCmdFontSize, OnFontSize)
  ON_CONTROL(CBN_SELENDOK, mv::kCmdFontSize, OnFontSize)
  ON_UPDATE_COMMAND_UI(mv::kCmdStylesBox, OnUpdateStyles)
  ON_CONTROL(CBN_SELENDOK, mv::kCmdStylesBox, OnStyleChosen)
  ON_CONTROL(CBN_SELENDCANCEL, mv::kCmdStylesBox, OnStyleCancelled)
END_MESSAGE_MAP()

CFormatBoxCommands::~CFormatBoxCommands() { mv::ForgetFormatBoxDocument(m_view.GetModel()); }

void CFormatBoxCommands::OnUpdateFontName(CCmdUI* ui) {
  ui->Enable(TRUE);
  if (LeaveBoxesWhileTyping(mv::kCmdFontName)) return;
  CMVDocument* model = m_view.GetModel();
  const CIndexDecoder* table = model != nullptr ? &model->GetIndexDecoder() : nullptr;
  const FontBoxState& state = FontState();
  if (table != state.table || (table != nullptr && mv::FontFaces(*table) != state.tableFaces))
    mv::RebuildFontComboData(table);
  auto* formats = m_view.FindExtension<CTextFormatCommands>();
  std::uint32_t mask = 0;
  const CharFormatSet* format = formats != nullptr ? &formats->GetCurrentCharFormat(&mask) : nullptr;
  const bool uniform = format != nullptr && (mask & CharFormatSet::kMaskFont) != 0;
  for (CFontNameComboBoxButton* button : BoxesOf<CFontNameComboBoxButton>(mv::kCmdFontName)) {
    if (!LiveControl(*button)) continue;
    if (uniform)
      mv::SelectFontData(button->control, format->GetFont());
    else
      ::SendMessageW(button->control, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    button->selection = static_cast<int>(::SendMessageW(button->control, CB_GETCURSEL, 0, 0));
  }
}

void CFormatBoxCommands::OnFontName() {
  CMVSToolbarComboBoxButton* box = ChosenBox(mv::kCmdFontName);
  int font = box != nullptr ? mv::GetSelectedFontData(box->control) : -1;
  auto* formats = m_view.FindExtension<CTextFormatCommands>();
  CMVDocument* model = m_view.GetModel();
  if (font <= kSystemFaceKey && model != nullptr) {
    // A system face the document has not used yet joins its table.
    const FontBoxState& state = FontState();
    const std::size_t shown = state.tableFaces.size() + static_cast<std::size_t>(kSystemFaceKey - font);
    font = shown < state.faces.size() ? model->GetIndexDecoder().AddFont(state.faces[shown]) : -1;
  }
  if (font >= 0 && formats != nullptr) {
    formats->BeginTextFormatChange();
    formats->SetCharFont(font);
    formats->EndTextFormatChange();
    mv::SetDynamicHelpTopic(static_cast<int>(mv::kCmdFontName));
  }
  (void)m_view.SetFocus();
}

void CFormatBoxCommands::OnUpdateFontSize(CCmdUI* ui) {
  ui->Enable(TRUE);
  if (LeaveBoxesWhileTyping(mv::kCmdFontSize)) return;
  auto* formats = m_view.FindExtension<CTextFormatCommands>();
  std::uint32_t mask = 0;
  const CharFormatSet* format = formats != nullptr ? &formats->GetCurrentCharFormat(&mask) : nullptr;
  const bool uniform = format != nullptr && (mask & CharFormatSet::kMaskSize) != 0;
  for (CFontSizeComboBoxButton* button : BoxesOf<CFontSizeComboBoxButton>(mv::kCmdFontSize)) {
    if (!LiveControl(*button)) continue;
    if (!uniform) {
      ::SendMessageW(button->control, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
      button->selection = -1;
      continue;
    }
    const std::u16string size = DecimalText(format->GetSize());
    if (ComboGetSelectedText(button->control) != size) ComboSelectOrSetText(button->control, size);
    button->selection = static_cast<int>(::SendMessageW(button->control, CB_GETCURSEL, 0, 0));
    button->currentText = size.c_str();
  }
}

void CFormatBoxCommands::OnFontSize() {
  CMVSToolbarComboBoxButton* box = ChosenBox(mv::kCmdFontSize);
  auto* formats = m_view.FindExtension<CTextFormatCommands>();
  if (box == nullptr || formats == nullptr) return;
  std::u16string text = ComboGetSelectedText(box->control);
  // A refused size stays in the box for the user to mend.
  if (formats->ApplyFontSizeText(text)) ComboSelectOrSetText(box->control, text);
}

void CFormatBoxCommands::OnUpdateStyles(CCmdUI* ui) {
  CMVDocument* model = m_view.GetModel();
  ui->Enable(model != nullptr ? TRUE : FALSE);
  if (LeaveBoxesWhileTyping(mv::kCmdStylesBox)) return;
  const StylesBoxState& state = StylesState();
  if (!state.loaded || state.document != model || state.names != StyleNames(model))
    mv::UpdateStylesComboButtons(model);
  else if (model != nullptr)
    SelectStyleInBoxes(model->GetCurrentStyleIndex());
}

void CFormatBoxCommands::OnStyleChosen() {
  CMVSToolbarComboBoxButton* box = CLayerBoxCommands::FindSendingComboButton(mv::kCmdStylesBox);
  CMVDocument* model = m_view.GetModel();
  if (box == nullptr || model == nullptr) return;
  const LRESULT entry = ::SendMessageW(box->control, CB_GETCURSEL, 0, 0);
  if (entry < 0) return;
  const int index = static_cast<int>(entry) - 1;
  m_view.BeginDocumentChange(true);
  model->SetCurrentStyleIndex(index);
  const CMVStyle* style = model->GetStyleAt(model->GetCurrentStyleIndex());
  mv::AppliedStyle applied;
  if (style != nullptr) applied = {style->GetName(), style->GetIncludes()};
  CMVUndoManager* undo = mv::CommandUndo(m_view);
  for (const SelectionEntry& selected : m_view.GetSelection())
    if (CMVPaint* paint = selected.shape != nullptr ? selected.shape->AsPaint() : nullptr)
      (void)paint->ApplyStyle(style != nullptr ? &applied : nullptr, undo);
  (void)m_view.EndDocumentChange(true);
  mv::SetDynamicHelpTopic(static_cast<int>(mv::kCmdStylesBox));
  (void)m_view.SetFocus();
}

void CFormatBoxCommands::OnStyleCancelled() {
  // A list closed without a choice changes nothing: the boxes show the
  // current style again.
  if (CMVDocument* model = m_view.GetModel()) SelectStyleInBoxes(model->GetCurrentStyleIndex());
  (void)m_view.SetFocus();
}

namespace {
std::unique_ptr<CMVViewExtension> MakeFormatBoxCommands(CMavelView& view) {
  return std::make_unique<CFormatBoxCommands>(view);
}
}  // namespace

void RegisterFormatBoxCommands() { RegisterViewExtension(MakeFormatBoxCommands); }
