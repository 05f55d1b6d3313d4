#include "uiframework/mvs_toolbar.h"

#include <algorithm>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/afx/afx_exception.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_rebar.h"
#include "platform/afx/afx_resource.h"
#include "uiframework/mvs_customize_button.h"
#include "uiframework/mvs_toolbar_customize_sheet.h"
#include "uiframework/mvs_toolbar_drop_target.h"
#include "uiframework/mvs_ui_data.h"
#include "uiframework/menu_ids_internal.h"

IMPLEMENT_SERIAL(MVSCommandUsage, CObject, 1)
IMPLEMENT_SERIAL(CMVSToolBar, CControlBar, VERSIONABLE_SCHEMA | 1)

BOOL CMVSToolBar::customizeMode = FALSE;
BOOL CMVSToolBar::altCustomizing = FALSE;
BOOL CMVSToolBar::altCustomizeAllowed = FALSE;
BOOL CMVSToolBar::largeIcons = FALSE;
BOOL CMVSToolBar::look2000 = FALSE;
BOOL CMVSToolBar::showTooltips = TRUE;
BOOL CMVSToolBar::showShortcutKeys = TRUE;
CMVSImageStrip* CMVSToolBar::userImages = nullptr;
std::map<UINT, int> CMVSToolBar::defaultImages;
CSize CMVSToolBar::s_defaultButtonSize{23, 22};
CSize CMVSToolBar::s_defaultImageSize{16, 15};
CSize CMVSToolBar::s_scaledButtonSize{23, 22};
CSize CMVSToolBar::s_scaledImageSize{16, 15};

namespace {

constexpr UINT kResourceToolbar = 241;

std::list<CMVSToolBar*>& LiveToolbars() {
  static std::list<CMVSToolBar*> bars;
  return bars;
}

std::vector<UINT>& BasicCommands() {
  static std::vector<UINT> commands;
  return commands;
}

bool IsSystemOrReserved(UINT command) {
  return (command >= 0xF000 && command < 0xF1F0) || command >= 0xFF00;
}

CSize Doubled(CSize size, BOOL on) { return on ? CSize(size.cx * 2, size.cy * 2) : size; }

// Selects a font for a scope and puts the previous one back.
class FontScope {
 public:
  FontScope(HDC dc, HFONT font) : m_dc(dc), m_old(SelectObject(dc, font)) {}
  ~FontScope() { SelectObject(m_dc, m_old); }
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  HDC m_dc;
  HGDIOBJ m_old;
};

// A device context for measuring: the bar's client context, or a memory
// context before the window exists.
class MeasureDC : public CDC {
 public:
  explicit MeasureDC(const CWnd* wnd) : m_hwnd(wnd->GetSafeHwnd()) {
    Attach(m_hwnd ? GetDC(m_hwnd) : CreateCompatibleDC(nullptr));
  }
  ~MeasureDC() override {
    HDC dc = Detach();
    if (m_hwnd) {
      ReleaseDC(m_hwnd, dc);
    } else {
      ::DeleteDC(dc);
    }
  }

 private:
  HWND m_hwnd;
};

// The toolbar's command user interface: acts on the button at m_nIndex.
class CMVSToolCmdUI : public CCmdUI {
 public:
  void Enable(BOOL on) override {
    m_bEnableChanged = TRUE;
    auto* bar = static_cast<CMVSToolBar*>(m_pOther);
    const UINT style = bar->GetButtonStyle(static_cast<int>(m_nIndex));
    bar->SetButtonStyle(static_cast<int>(m_nIndex), on ? (style & ~TBBS_DISABLED) : (style | TBBS_DISABLED));
  }
  void SetCheck(int check) override {
    if (check > 2) check = 1;
    auto* bar = static_cast<CMVSToolBar*>(m_pOther);
    UINT style = bar->GetButtonStyle(static_cast<int>(m_nIndex)) & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (check == 1) style |= TBBS_CHECKED;
    if (check == 2) style |= TBBS_INDETERMINATE;
    bar->SetButtonStyle(static_cast<int>(m_nIndex), style | TBBS_CHECKBOX);
  }
  void SetRadio(BOOL on) override {
    SetCheck(on ? 1 : 0);
    if (CMVSToolbarButton* button = static_cast<CMVSToolBar*>(m_pOther)->GetButton(static_cast<int>(m_nIndex))) {
      button->ShowAsRadio();
    }
  }
  void SetText(LPCTSTR text) override {
    auto* bar = static_cast<CMVSToolBar*>(m_pOther);
    CMVSToolbarButton* button = bar->GetButton(static_cast<int>(m_nIndex));
    if (!button) return;
    const auto cut = [](const CString& s) {
      const int tab = s.Find(u'\t');
      return tab < 0 ? s : s.Left(tab);
    };
    const CString newText = cut(CString(text));
    if (newText != cut(button->text)) {
      button->text = newText;
      bar->OnButtonTextChanged(button);
    }
  }
};

}  // namespace

// ---------------------------------------------------------------------------
// Registered messages and command usage

namespace mv {
const ToolbarMessages& GetToolbarMessages() {
  static const ToolbarMessages messages{
      RegisterWindowMessageW(u"MVSTOOLBAR_POPUPMENU"),
      RegisterWindowMessageW(u"MVSTOOLBAR_CUSTOMIZE"),
      RegisterWindowMessageW(u"MVSTOOLBAR_CREATE"),
      RegisterWindowMessageW(u"MVSTOOLBAR_DELETE"),
      RegisterWindowMessageW(u"MVSTOOLBAR_CUSTOMIZEHELP"),
      RegisterWindowMessageW(u"MVSTOOLBAR_RESETTOOLBAR"),
      RegisterWindowMessageW(u"MVSTOOLBAR_RESETMENU"),
      RegisterWindowMessageW(u"MVSTOOLBAR_SHOWREGULARMENU"),
      RegisterWindowMessageW(u"MVSTOOLBAR_RESETCONTEXTMENU"),
      RegisterWindowMessageW(u"MVSTOOLBAR_RESETKEYBAORD"),
      RegisterWindowMessageW(u"MVSTOOLBAR_RESETALLTODEFAULT"),
  };
  return messages;
}

CFrameWnd* TopLevelFrameOf(const CWnd* wnd) {
  CFrameWnd* top = nullptr;
  for (CFrameWnd* frame = AfxGetParentFrame(wnd); frame; frame = AfxGetParentFrame(frame)) top = frame;
  return top;
}
}  // namespace mv

void MVSCommandUsage::CountCommandUse(UINT command) {
  if (CMVSToolBar::customizeMode || command == 0 || command == static_cast<UINT>(-1)) return;
  if (std::find(BasicCommands().begin(), BasicCommands().end(), command) != BasicCommands().end()) return;
  if (CMVSToolbarButton::IsNonCustomizableCommand(command)) return;
  ++m_counts[command];
  ++m_total;
}

BOOL MVSCommandUsage::IsFrequentlyUsed(UINT command) const {
  if (m_total == 0) return FALSE;
  return (GetCount(command) * 100u / m_total) > 5 ? TRUE : FALSE;
}

UINT MVSCommandUsage::GetCount(UINT command) const {
  const auto it = m_counts.find(command);
  return it == m_counts.end() ? 0 : it->second;
}

void MVSCommandUsage::ResetUsage() {
  m_counts.clear();
  m_total = 0;
}

void MVSCommandUsage::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<std::uint32_t>(m_total);
    ar.WriteCount(m_counts.size());
    for (const auto& [command, count] : m_counts) ar << static_cast<std::uint32_t>(command) << static_cast<std::uint32_t>(count);
    return;
  }
  std::uint32_t total = 0;
  ar >> total;
  const DWORD_PTR entries = ar.ReadCount();
  std::map<UINT, UINT> counts;
  for (DWORD_PTR i = 0; i < entries; ++i) {
    std::uint32_t command = 0, count = 0;
    ar >> command >> count;
    counts[command] = count;
  }
  m_total = total;
  m_counts = std::move(counts);
}

// ---------------------------------------------------------------------------
// Construction and creation

BEGIN_MESSAGE_MAP(CMVSToolBar, CControlBar)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEMOVE()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
  ON_MESSAGE(WM_CANCELMODE, OnCancelMode)
  ON_MESSAGE(WM_HELPHITTEST, OnHelpHitTest)
  ON_MESSAGE(WM_CONTEXTMENU, OnContextMenu)
  ON_MESSAGE(WM_SHOWWINDOW, OnShowWindowMessage)
  ON_MESSAGE(WM_WINDOWPOSCHANGED, OnWindowPosChangedMessage)
  ON_MESSAGE(WM_WINDOWPOSCHANGING, OnWindowPosChangingMessage)
  ON_MESSAGE(WM_NCHITTEST, OnNcHitTest)
  ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChange)
  ON_MESSAGE(WM_SETTINGCHANGE, OnSettingChange)
  ON_MESSAGE(TB_BUTTONCOUNT, OnButtonCountMessage)
  ON_MESSAGE(TB_GETITEMRECT, OnGetItemRectMessage)
  ON_MESSAGE(TB_GETBUTTON, OnGetButtonMessage)
  ON_MESSAGE(TB_GETBUTTONTEXTW, OnGetButtonTextMessage)
  ON_MESSAGE(WM_DRAWITEM, OnDrawItemMessage)
  ON_MESSAGE(WM_MEASUREITEM, OnMeasureItemMessage)
END_MESSAGE_MAP()

CMVSToolBar::CMVSToolBar() {
  m_cyTopBorder = 1;
  m_cyBottomBorder = 1;
}

CMVSToolBar::~CMVSToolBar() {
  RemoveAllButtons();
  if (m_insertPen) DeleteObject(m_insertPen);
  LiveToolbars().remove(this);
}

BOOL CMVSToolBar::Create(CWnd* parent, DWORD style, UINT id) {
  return CreateEx(parent, TBSTYLE_FLAT, style, CRect(1, 1, 1, 1), id);
}

BOOL CMVSToolBar::CreateEx(CWnd* parent, DWORD controlStyle, DWORD style, CRect borders, UINT id) {
  style |= CBRS_GRIPPER;
  SetBorders(std::max<LONG>(borders.left, 1), std::max<LONG>(borders.top, 1), borders.right, borders.bottom);
  m_dwStyle = style & CBRS_ALL;
  if (id == AFX_IDW_TOOLBAR) m_dwStyle |= CBRS_HIDE_INPLACE;
  const DWORD windowStyle = (style & ~CBRS_ALL) | controlStyle | 0x4E | WS_CHILD;

  HCURSOR arrow = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  CString className;
  className.Format(u"MVSToolBar:%x:%x:%x:%x", 0u, CS_DBLCLKS, static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(arrow)),
                   static_cast<unsigned>(COLOR_BTNFACE + 1));
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (!GetClassInfoExW(nullptr, className, &existing)) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hCursor = arrow;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = className;
    if (!RegisterClassExW(&wc)) AfxThrowResourceException();
  }
  return CWnd::CreateEx(0, className, nullptr, windowStyle, CRect(0, 0, 0, 0), parent, id);
}

int CMVSToolBar::OnCreate(CREATESTRUCT* cs) {
  if (CControlBar::OnCreate(cs) == -1) return -1;
  m_insertPen = CreatePen(PS_SOLID, 1, MVSUiData::Instance().buttonTextColor);
  m_dropTarget = std::make_unique<CMVSToolbarDropTarget>(this);
  mv::RegisterDropTarget(m_hWnd, m_dropTarget.get());
  LiveToolbars().push_back(this);
  return 0;
}

void CMVSToolBar::OnDestroy() {
  if (m_dropTarget) mv::RevokeDropTarget(m_hWnd);
  CControlBar::OnDestroy();
  LiveToolbars().remove(this);
  if (s_hookedBar == this) s_hookedBar = nullptr;
}

void CMVSToolBar::TellSheetVisibility(BOOL visible) {
  // The customize sheet's toolbar list follows bars shown or hidden while it is open.
  if (!customizeMode || m_locked) return;
  if (CMVSToolbarCustomize* sheet = CMVSToolbarCustomize::openCustomizeSheet) {
    sheet->OnToolbarVisibilityChanged(this, visible);
  }
}

LRESULT CMVSToolBar::OnShowWindowMessage(WPARAM wParam, LPARAM lParam) {
  const LRESULT result = Default();
  if (lParam == 0) TellSheetVisibility(wParam ? TRUE : FALSE);
  return result;
}

LRESULT CMVSToolBar::OnWindowPosChangingMessage(WPARAM, LPARAM) {
  const LRESULT result = Default();
  // A band's child is moved by its rebar, not laid out by the frame.
  if (DYNAMIC_DOWNCAST(CReBar, GetParent())) PlaceButtons();
  return result;
}

LRESULT CMVSToolBar::OnWindowPosChangedMessage(WPARAM, LPARAM lParam) {
  const LRESULT result = Default();
  // Frames show and hide bars by position changes, without WM_SHOWWINDOW.
  const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
  if (pos && (pos->flags & SWP_SHOWWINDOW)) TellSheetVisibility(TRUE);
  if (pos && (pos->flags & SWP_HIDEWINDOW)) TellSheetVisibility(FALSE);
  return result;
}

const std::list<CMVSToolBar*>& CMVSToolBar::GetLiveToolbars() { return LiveToolbars(); }

// ---------------------------------------------------------------------------
// Images and sizes

CMVSToolBar::Strips& CMVSToolBar::SharedStrips() {
  static Strips strips;
  return strips;
}

CMVSToolBar::Strips& CMVSToolBar::ActiveStrips() { return m_locked ? m_ownStrips : SharedStrips(); }

void CMVSToolBar::SetSizes(SIZE button, SIZE image) {
  s_defaultButtonSize = button;
  s_defaultImageSize = image;
  s_scaledButtonSize = Doubled(button, largeIcons);
  s_scaledImageSize = Doubled(image, largeIcons);
  Strips& shared = SharedStrips();
  shared.standard.SetImageSize(image);
  shared.cold.SetImageSize(image);
  shared.disabled.SetImageSize(image);
  if (userImages) userImages->SetImageSize(image);
}

void CMVSToolBar::SetOwnSizes(SIZE button, SIZE image) {
  m_lockedButtonSize = button;
  m_lockedImageSize = image;
  m_scaledButtonSize = Doubled(button, largeIcons);
  m_scaledImageSize = Doubled(image, largeIcons);
  m_ownStrips.standard.SetImageSize(image);
  m_ownStrips.cold.SetImageSize(image);
  m_ownStrips.disabled.SetImageSize(image);
}

CSize CMVSToolBar::GetButtonSize() const {
  if (m_locked) return m_scaleWithLargeIcons ? m_scaledButtonSize : m_lockedButtonSize;
  return m_scaleWithLargeIcons ? s_scaledButtonSize : s_defaultButtonSize;
}

CSize CMVSToolBar::GetImageSize() const {
  if (m_locked) return m_scaleWithLargeIcons ? m_scaledImageSize : m_lockedImageSize;
  return m_scaleWithLargeIcons ? s_scaledImageSize : s_defaultImageSize;
}

void CMVSToolBar::SwitchLargeIcons(BOOL on) {
  largeIcons = on;
  s_scaledButtonSize = Doubled(s_defaultButtonSize, on);
  s_scaledImageSize = Doubled(s_defaultImageSize, on);
  for (CMVSToolBar* bar : LiveToolbars()) {
    if (bar->m_locked) {
      bar->m_scaledButtonSize = Doubled(bar->m_lockedButtonSize, on);
      bar->m_scaledImageSize = Doubled(bar->m_lockedImageSize, on);
    }
  }
  const std::list<CMVSToolBar*> bars = LiveToolbars();
  for (CMVSToolBar* bar : bars) bar->AdjustLayout();
}

COLORREF CMVSToolBar::GetHighlightTextColor() { return MVSUiData::Instance().buttonTextColor; }

BOOL CMVSToolBar::LoadBitmap(UINT resourceId, UINT coldId, UINT menuId, BOOL lockedBar, UINT disabledId,
                             UINT menuDisabledId) {
  m_locked = lockedBar;
  Strips& strips = ActiveStrips();
  const struct {
    UINT id;
    CMVSImageStrip& strip;
  } loads[] = {{resourceId, strips.standard},
               {coldId, strips.cold},
               {menuId, strips.menu},
               {disabledId, strips.disabled},
               {menuDisabledId, strips.menuDisabled}};
  if (resourceId == 0) return FALSE;
  for (const auto& load : loads) {
    if (load.id != 0 && !load.strip.Load(load.id, nullptr, TRUE)) return FALSE;
  }
  const COLORREF face = MVSUiData::Instance().buttonFaceColor;
  if (!m_locked) {
    m_imageOffset = strips.standard.GetResourceOffset(resourceId);
    strips.menu.SetTransparentColor(face);
    strips.disabled.SetTransparentColor(face);
    strips.menuDisabled.SetTransparentColor(face);
  }
  strips.standard.SetTransparentColor(face);
  return TRUE;
}

BOOL CMVSToolBar::LoadToolBar(UINT resourceId, UINT coldId, UINT menuId, BOOL lockedBar, UINT disabledId,
                              UINT menuDisabledId, UINT hotId) {
  const mv::ToolbarResource* resource = mv::FindToolbarResource(resourceId);
  if (!resource) return FALSE;
  const CSize image(resource->bitmapWidth, resource->bitmapHeight);
  const CSize button(image.cx + 6, image.cy + 6);
  if (m_resourceId == 0) {
    // The sizes of the shared strips must be right before images are appended.
    m_locked = lockedBar;
    if (lockedBar) {
      SetOwnSizes(button, image);
    } else {
      SetSizes(button, image);
    }
    if (!LoadBitmap(hotId ? hotId : resourceId, coldId, menuId, lockedBar, disabledId, menuDisabledId)) return FALSE;
  } else if (m_locked) {
    SetOwnSizes(button, image);
  } else {
    SetSizes(button, image);
  }
  if (!m_locked) {
    int index = m_imageOffset;
    for (UINT command : resource->items) {
      if (command != 0) defaultImages[command] = index++;
    }
  }
  m_resourceId = resourceId;
  const BOOL ok = SetButtons(resource->items.data(), static_cast<int>(resource->items.size()), TRUE);
  if (!ok) m_resourceId = 0;
  return ok;
}

// ---------------------------------------------------------------------------
// Command-to-image maps

int CMVSToolBar::GetCommandImage(UINT command, BOOL user) {
  const auto& map = user ? MVSToolbarImageMaps::Instance().user : MVSToolbarImageMaps::Instance().standard;
  const auto it = map.find(command);
  return it == map.end() ? -1 : it->second;
}

void CMVSToolBar::SetCommandImage(UINT command, int image, BOOL user) {
  if (command == 0 || command == static_cast<UINT>(-1)) return;
  // A command keeps the kind of image it was first bound with.
  if (GetCommandImage(command, !user) >= 0) return;
  auto& maps = MVSToolbarImageMaps::Instance();
  (user ? maps.user : maps.standard)[command] = image;
}

BOOL CMVSToolBar::ForgetUserImage(UINT command) {
  return MVSToolbarImageMaps::Instance().user.erase(command) ? TRUE : FALSE;
}

void CMVSToolBar::ClearCommandImages() {
  MVSToolbarImageMaps::Instance().standard.clear();
  MVSToolbarImageMaps::Instance().user.clear();
}

void CMVSToolBar::ReleaseSharedImages() {
  Strips& shared = SharedStrips();
  for (CMVSImageStrip* strip : {&shared.standard, &shared.cold, &shared.menu, &shared.disabled, &shared.menuDisabled}) {
    strip->Clear();
  }
  defaultImages.clear();
  CommandUsage().ResetUsage();
}

// ---------------------------------------------------------------------------
// Buttons

std::unique_ptr<CMVSToolbarButton> CMVSToolBar::CopyCustomizeButton() const {
  if (!m_customizeButton) return nullptr;
  auto copy = std::make_unique<CCustomizeButton>();
  copy->AssignFrom(*m_customizeButton);
  return copy;
}

void CMVSToolBar::AppendCustomizeButton(std::unique_ptr<CMVSToolbarButton> copy) {
  if (!copy) return;
  auto* raw = static_cast<CCustomizeButton*>(copy.get());
  m_buttons.push_back(std::move(copy));
  raw->AttachToParent(this);
  m_customizeButton = raw;
}

void CMVSToolBar::EnableCustomizeButton(BOOL enable, int command, const char16_t* text) {
  if (m_customizeButton) {
    m_buttons.pop_back();
    m_customizeButton = nullptr;
  }
  if (enable) AppendCustomizeButton(std::make_unique<CCustomizeButton>(command, text));
  if (m_hWnd) AdjustLayout();
}

BOOL CMVSToolBar::SetButtons(const UINT* commands, int count, BOOL remapImages) {
  std::unique_ptr<CMVSToolbarButton> customize = CopyCustomizeButton();
  RemoveAllButtons();
  int image = m_imageOffset;
  for (int i = 0; i < count; ++i) {
    const UINT command = commands[i];
    if (command == 0) {
      InsertSeparator();
      continue;
    }
    if (remapImages) {
      CMVSToolbarButton prototype(command, image, nullptr, FALSE, m_locked);
      if (InsertButtonCopy(prototype) >= 0 && !m_locked) defaultImages[command] = image;
      ++image;
    } else {
      const auto it = defaultImages.find(command);
      if (it == defaultImages.end()) continue;
      CMVSToolbarButton prototype(command, it->second, nullptr, FALSE, m_locked);
      InsertButtonCopy(prototype);
    }
  }
  AppendCustomizeButton(std::move(customize));
  if (m_hWnd) {
    OnReset();
    CWnd* target = m_pDockSite ? static_cast<CWnd*>(m_pDockSite) : GetParent();
    if (target) target->SendMessage(mv::GetToolbarMessages().resetToolbar, m_resourceId, 0);
  }
  return TRUE;
}

int CMVSToolBar::InsertButton(std::unique_ptr<CMVSToolbarButton> button, int index) {
  if (!button) return -1;
  const int count = GetButtonCount();
  if (index != -1 && (index < 0 || index > count)) return -1;
  if (index == -1 || index == count) index = OrdinaryButtonCount();
  CMVSToolbarButton* raw = button.get();
  m_buttons.insert(m_buttons.begin() + index, std::move(button));
  raw->AttachToParent(this);
  return index;
}

int CMVSToolBar::InsertSeparator(int index) {
  if (m_buttons.empty() || index == 0) return -1;
  auto separator = std::make_unique<CMVSToolbarButton>();
  separator->style = TBBS_SEPARATOR;
  return InsertButton(std::move(separator), index);
}

int CMVSToolBar::InsertButtonCopy(const CMVSToolbarButton& button, int index) {
  std::unique_ptr<CMVSToolbarButton> copy(
      static_cast<CMVSToolbarButton*>(button.GetRuntimeClass()->CreateObject()));
  if (!copy) return -1;
  copy->AssignFrom(button);
  return InsertButton(std::move(copy), index);
}

int CMVSToolBar::ReplaceButton(UINT command, const CMVSToolbarButton& button, BOOL all) {
  int replaced = 0;
  int start = 0;
  for (;;) {
    const int index = CommandToIndex(command, start);
    if (index < 0) break;
    RemoveButton(index);
    const int place = index > GetButtonCount() ? -1 : index;
    const int inserted = InsertButtonCopy(button, place);
    if (inserted < 0) return 0;
    ++replaced;
    if (!all) break;
    start = inserted + 1;
  }
  return replaced;
}

BOOL CMVSToolBar::RemoveButton(int index) {
  if (index < 0 || index >= OrdinaryButtonCount()) return FALSE;
  std::unique_ptr<CMVSToolbarButton> removed = std::move(m_buttons[static_cast<std::size_t>(index)]);
  m_buttons.erase(m_buttons.begin() + index);
  removed->AttachToParent(nullptr);
  removed->CancelPopup();
  removed.reset();

  const auto follow = [index](int& value) {
    if (value == index) {
      value = -1;
    } else if (value > index) {
      --value;
    }
  };
  follow(m_selectedIndex);
  follow(m_pressedIndex);
  const int oldHot = m_hotIndex;
  follow(m_hotIndex);
  if (oldHot != m_hotIndex) OnHotChanged(m_hotIndex);

  const auto dropAt = [this](std::size_t at) {
    m_buttons[at]->AttachToParent(nullptr);
    m_buttons.erase(m_buttons.begin() + static_cast<std::ptrdiff_t>(at));
  };
  while (OrdinaryButtonCount() > 0 && m_buttons[static_cast<std::size_t>(OrdinaryButtonCount() - 1)]->IsSeparator()) {
    dropAt(static_cast<std::size_t>(OrdinaryButtonCount() - 1));
  }
  if (index > 0 && index < GetButtonCount() && m_buttons[static_cast<std::size_t>(index - 1)]->IsSeparator() &&
      m_buttons[static_cast<std::size_t>(index)]->IsSeparator()) {
    dropAt(static_cast<std::size_t>(index));
  }
  RebuildMnemonics();
  return TRUE;
}

void CMVSToolBar::RemoveAllButtons() {
  m_pressedIndex = m_hotIndex = m_selectedIndex = -1;
  m_customizeButton = nullptr;
  while (!m_buttons.empty()) {
    std::unique_ptr<CMVSToolbarButton> button = std::move(m_buttons.front());
    m_buttons.erase(m_buttons.begin());
    button->CancelPopup();
  }
  m_mnemonics.clear();
}

CMVSToolbarButton* CMVSToolBar::GetButton(int index) const {
  if (index < 0 || index >= GetButtonCount()) return nullptr;
  return m_buttons[static_cast<std::size_t>(index)].get();
}

int CMVSToolBar::CommandToIndex(UINT command, int first) const {
  for (int i = std::max(first, 0); i < GetButtonCount(); ++i) {
    if (m_buttons[static_cast<std::size_t>(i)]->command == command) return i;
  }
  return -1;
}

int CMVSToolBar::ButtonToIndex(const CMVSToolbarButton* button) const {
  for (int i = 0; i < GetButtonCount(); ++i) {
    if (m_buttons[static_cast<std::size_t>(i)].get() == button) return i;
  }
  return -1;
}

void CMVSToolBar::GetItemRect(int index, RECT* rect) const {
  const CMVSToolbarButton* button = GetButton(index);
  *rect = button ? static_cast<RECT>(button->rect) : RECT{0, 0, 0, 0};
}

void CMVSToolBar::GetItemRedrawRect(int index, RECT* rect) const {
  const CMVSToolbarButton* button = GetButton(index);
  *rect = button ? static_cast<RECT>(button->GetRedrawRect()) : RECT{0, 0, 0, 0};
}

void CMVSToolBar::InvalidateButton(int index) {
  if (!m_hWnd) return;
  CRect rect;
  GetItemRedrawRect(index, &rect);
  rect.InflateRect(3, 3);
  InvalidateRect(m_hWnd, &rect, TRUE);
}

void CMVSToolBar::RedrawButton(int index) {
  if (GetButton(index)) InvalidateButton(index);
}

UINT CMVSToolBar::GetButtonStyle(int index) const {
  const CMVSToolbarButton* button = GetButton(index);
  return button ? button->style : 0;
}

void CMVSToolBar::SetButtonStyle(int index, UINT style) {
  CMVSToolbarButton* button = GetButton(index);
  if (!button || button->style == style) return;
  if (style & TBBS_DISABLED) style &= ~TBBS_PRESSED;
  const UINT old = button->style;
  button->ApplyStyle(style);
  if (!((old & TBBS_PRESSED) && (style & TBBS_PRESSED))) InvalidateButton(index);
}

BOOL CMVSToolBar::SetButtonText(int index, const char16_t* text) {
  CMVSToolbarButton* button = GetButton(index);
  if (!button) return FALSE;
  button->text = text ? text : u"";
  return TRUE;
}

CString CMVSToolBar::GetButtonText(int index) const {
  const CMVSToolbarButton* button = GetButton(index);
  return button ? button->text : CString();
}

void CMVSToolBar::SetButtonLabel(int index, const char16_t* text, BOOL showText, BOOL showImage) {
  CMVSToolbarButton* button = GetButton(index);
  if (!button) return;
  if (showText) {
    if (text) {
      button->text = text;
    } else {
      FillDefaultButtonText(*button);
    }
  }
  button->showText = showText;
  button->showImage = showImage;
}

BOOL CMVSToolBar::FillDefaultButtonText(CMVSToolbarButton& button) {
  if (button.command == 0 || button.command == static_cast<UINT>(-1)) return FALSE;
  const std::u16string* prompt = mv::FindStringResource(button.command);
  if (!prompt) return FALSE;
  const std::u16string limited = prompt->substr(0, 256);
  const std::size_t newline = limited.find(u'\n');
  if (newline == std::u16string::npos) return FALSE;
  std::u16string part = limited.substr(newline + 1);
  const std::size_t next = part.find(u'\n');
  if (next != std::u16string::npos) part.resize(next);
  if (part.empty()) return FALSE;
  button.text = CString(std::move(part));
  return TRUE;
}

void CMVSToolBar::RebuildMnemonics() {
  m_mnemonics.clear();
  for (const auto& button : m_buttons) {
    if (button->IsSeparator() || !button->showText || button->text.IsEmpty()) continue;
    const int amp = button->text.Find(u'&');
    if (amp < 0 || amp + 1 >= button->text.GetLength()) continue;
    CString key = button->text.Mid(amp + 1, 1);
    key.MakeUpper();
    m_mnemonics[key.GetAt(0)] = button.get();
  }
}

CMVSToolbarButton* CMVSToolBar::FindMnemonic(char16_t upper) const {
  const auto it = m_mnemonics.find(upper);
  return it == m_mnemonics.end() ? nullptr : it->second;
}

int CMVSToolBar::GetCommandButtons(UINT command, std::vector<CMVSToolbarButton*>& out) {
  out.clear();
  if (command == 0) return 0;
  for (CMVSToolBar* bar : LiveToolbars()) {
    if (!bar->m_hWnd || CWnd::FromHandlePermanent(bar->m_hWnd) != bar) continue;
    for (const auto& button : bar->m_buttons) {
      if (button->command == command) out.push_back(button.get());
    }
  }
  return static_cast<int>(out.size());
}

void CMVSToolBar::ShowTextLabels(BOOL on) {
  if (m_menuMode) return;
  m_textLabels = on;
  AdjustLayout();
}

BOOL CMVSToolBar::HasAlwaysShownCommands() { return BasicCommands().empty() ? FALSE : TRUE; }

void CMVSToolBar::AddAlwaysShownCommand(UINT command) {
  auto& basic = BasicCommands();
  if (std::find(basic.begin(), basic.end(), command) == basic.end()) basic.push_back(command);
}

BOOL CMVSToolBar::IsCommandSeldomUsed(UINT command) {
  if (customizeMode || command == 0 || command == static_cast<UINT>(-1)) return FALSE;
  if (CMVSToolbarButton::IsNonCustomizableCommand(command)) return FALSE;
  const auto& basic = BasicCommands();
  if (basic.empty() || std::find(basic.begin(), basic.end(), command) != basic.end()) return FALSE;
  return CommandUsage().IsFrequentlyUsed(command) ? FALSE : TRUE;
}

MVSCommandUsage& CMVSToolBar::CommandUsage() {
  static MVSCommandUsage usage;
  return usage;
}

void CMVSToolBar::OnButtonTextChanged(CMVSToolbarButton* button) {
  if (button->showText && !button->text.IsEmpty()) AdjustLayout();
}

// ---------------------------------------------------------------------------
// Command user interface

CWnd* CMVSToolBar::GetCommandTarget() const {
  HWND owner = m_hWnd ? GetWindow(m_hWnd, GW_OWNER) : nullptr;
  CWnd* wnd = owner ? CWnd::FromHandle(owner) : GetParent();
  if (wnd && wnd->IsFrameWnd()) return wnd;
  // Docked or floating, a bar made in a frame works for that frame.
  if (m_pDockSite && m_pDockSite->GetSafeHwnd()) return m_pDockSite;
  return AfxGetParentFrame(this);
}

void CMVSToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  CMVSToolCmdUI state;
  state.m_pOther = this;
  state.m_nIndexMax = static_cast<UINT>(GetButtonCount());
  for (int i = 0; i < GetButtonCount(); ++i) {
    CMVSToolbarButton* button = GetButton(i);
    if (!button) break;
    if (button->IsSeparator() || button->command == 0 || IsSystemOrReserved(button->command)) continue;
    state.m_nIndex = static_cast<UINT>(i);
    state.m_nID = button->command;
    state.m_bEnableChanged = FALSE;
    state.DoUpdate(target, disableIfNoHandler);
  }
  UpdateDialogControls(target, disableIfNoHandler);
}

void CMVSToolBar::UpdateButton(int index) {
  CWnd* target = GetCommandTarget();
  CMVSToolbarButton* button = GetButton(index);
  if (!target || !button || button->command == 0 || IsSystemOrReserved(button->command)) return;
  CMVSToolCmdUI state;
  state.m_pOther = this;
  state.m_nIndex = static_cast<UINT>(index);
  state.m_nIndexMax = static_cast<UINT>(GetButtonCount());
  state.m_nID = button->command;
  BOOL disable = FALSE;
  if (target->IsFrameWnd()) disable = static_cast<CFrameWnd*>(target)->m_bAutoMenuEnable;
  state.DoUpdate(target, disable);
}
