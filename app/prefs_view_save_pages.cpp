// The view tab (screen tips, text zoom, colours, docking, scrolling) and
// the save tab (automatic backup, default format, XML warnings and their
// log file).
#include <cstdint>

#include "app/app_texts.h"
#include "app/preferences.h"
#include "app/prefs_sheet.h"
#include "core/number_text.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/controls.h"

namespace {

constexpr int kColorButtonCount = 5;
constexpr int kFirstFormatText = 387;  // 387 to 389, data 0 to 2
constexpr int kFormatCount = 3;

std::u16string PageControlText(const CMVControl& control) {
  CString text;
  control.GetText(text);
  return text.GetString();
}

bool PrefsBoxSet(const CMVControl& control) { return control.GetCheck() == BST_CHECKED; }
BYTE PrefsBoxFlag(const CMVControl& control) { return PrefsBoxSet(control) ? 1 : 0; }
void PrefsSetBox(CMVControl& control, BYTE flag) { (void)control.SetCheck(flag ? BST_CHECKED : BST_UNCHECKED); }
void PrefsEnableBoth(CMVControl& a, CMVControl& b, bool on) {
  for (CMVControl* control : {&a, &b}) (void)(on ? control->Enable() : control->Disable());
}

void PrefsSetNumber(CMVControl& edit, std::int64_t value) { edit.SetText(mv::Utf8ToUtf16(std::to_string(value)).c_str()); }

// The spin's step applied to the edit by hand, never below `lowest`; the
// notification is answered so the spin keeps its own position.
void PrefsStepEdit(CMVEditControl& edit, const NMHDR* header, LRESULT* result, std::int64_t lowest) {
  const auto* step = reinterpret_cast<const NMUPDOWN*>(header);
  std::int64_t value = mv::LeadingInteger(PageControlText(edit));
  if (step->iDelta == -1) {
    if (value > lowest) --value;
  } else {
    ++value;
  }
  PrefsSetNumber(edit, value);
  *result = 1;
}

}  // namespace

// ---- View ----

BEGIN_MESSAGE_MAP(CPageViewPrefs, CPrefsPage)
  ON_NOTIFY(UDN_DELTAPOS, kGreekSpinId, OnStepSize)
  ON_NOTIFY(UDN_DELTAPOS, kAutoZoomSpinId, OnStepSize)
  ON_BN_CLICKED(kAutoZoomId, OnAutoZoom)
  ON_CONTROL_RANGE(BN_CLICKED, kFirstColorButtonId, kFirstColorButtonId + kColorButtonCount - 1, OnPickColor)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CPageViewPrefs::~CPageViewPrefs() = default;

BOOL CPageViewPrefs::OnInitDialog() {
  const BOOL result = CPrefsPage::OnInitDialog();
  m_startup = std::make_unique<CMVButtonControl>(this, kStartupDlgId);
  m_libTips = std::make_unique<CMVButtonControl>(this, kLibTipsId);
  m_shapeTips = std::make_unique<CMVButtonControl>(this, kShapeTipsId);
  m_ctrlTips = std::make_unique<CMVButtonControl>(this, kCtrlTipsId);
  m_greek = std::make_unique<CMVEditControl>(this, kGreekEditId);
  m_greekSpin = std::make_unique<CMVSpinButtonControl>(this, kGreekSpinId);
  m_autoZoom = std::make_unique<CMVButtonControl>(this, kAutoZoomId);
  m_zoomPoints = std::make_unique<CMVEditControl>(this, kAutoZoomEditId);
  m_zoomSpin = std::make_unique<CMVSpinButtonControl>(this, kAutoZoomSpinId);
  m_textLinks = std::make_unique<CMVButtonControl>(this, kTextLinksId);
  m_dock = std::make_unique<CMVButtonControl>(this, kWndDockId);
  m_autoScroll = std::make_unique<CMVButtonControl>(this, kAutoScrollId);
  m_wysiwyg = std::make_unique<CMVButtonControl>(this, kWysiwygFontsId);
  m_smartTools = std::make_unique<CMVButtonControl>(this, kSmartToolsId);
  // The greeking size and the colours are kept but not offered.
  for (CMVControl* control : {static_cast<CMVControl*>(m_greek.get()), static_cast<CMVControl*>(m_greekSpin.get())}) {
    control->Hide();
    (void)control->Disable();
  }
  for (int i = 0; i < kColorButtonCount; ++i) {
    (void)m_colors[i].SubclassDlgItem(static_cast<UINT>(kFirstColorButtonId + i), this);
    m_colors[i].ShowWindow(SW_HIDE);
  }

  const CMVPreferences& prefs = Prefs();
  PrefsSetBox(*m_startup, prefs.UseStartupDlg);
  PrefsSetBox(*m_libTips, prefs.UseLibTips);
  PrefsSetBox(*m_shapeTips, prefs.UseShapeTips);
  PrefsSetBox(*m_ctrlTips, prefs.UseCtrlTips);
  PrefsSetNumber(*m_greek, prefs.GreekPoints);
  m_greekSpin->SetRange(0, prefs.GreekPoints + 1);
  (void)m_greekSpin->SetPos(prefs.GreekPoints);
  PrefsSetBox(*m_autoZoom, prefs.UseAutoZoom);
  PrefsSetNumber(*m_zoomPoints, prefs.AutoZoomPoints);
  m_zoomSpin->SetRange(0, prefs.AutoZoomPoints + 1);
  (void)m_zoomSpin->SetPos(prefs.AutoZoomPoints);
  EnableAutoZoom();
  PrefsSetBox(*m_textLinks, prefs.MarkTextLinks);
  const std::int32_t colors[kColorButtonCount] = {prefs.ColorPageFore, prefs.ColorPageBack, prefs.ColorGrid,
                                                  prefs.ColorLibBack, prefs.ColorLibText};
  for (int i = 0; i < kColorButtonCount; ++i) {
    m_colors[i].m_color = static_cast<COLORREF>(colors[i]);
    m_colors[i].Invalidate(FALSE);
  }
  PrefsSetBox(*m_dock, prefs.UseWndDock);
  PrefsSetBox(*m_autoScroll, prefs.UseAutoScroll);
  PrefsSetBox(*m_wysiwyg, prefs.UseWysywygFonts);
  PrefsSetBox(*m_smartTools, prefs.SmartToolSwitching);
  m_initialised = true;
  return result;
}

LRESULT CPageViewPrefs::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The colour buttons draw themselves.
  if (message == WM_DRAWITEM && wParam >= static_cast<WPARAM>(kFirstColorButtonId) &&
      wParam < static_cast<WPARAM>(kFirstColorButtonId + kColorButtonCount)) {
    m_colors[wParam - kFirstColorButtonId].DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    return TRUE;
  }
  return CPrefsPage::WindowProc(message, wParam, lParam);
}

void CPageViewPrefs::EnableAutoZoom() { PrefsEnableBoth(*m_zoomPoints, *m_zoomSpin, PrefsBoxSet(*m_autoZoom)); }

void CPageViewPrefs::OnAutoZoom() { EnableAutoZoom(); }

void CPageViewPrefs::OnStepSize(NMHDR* header, LRESULT* result) {
  CMVEditControl& edit = header->idFrom == static_cast<UINT_PTR>(kGreekSpinId) ? *m_greek : *m_zoomPoints;
  PrefsStepEdit(edit, header, result, 0);
}

void CPageViewPrefs::OnPickColor(UINT id) {
  const PrefsHooks& hooks = Hooks();
  CPushColorButton& button = m_colors[id - kFirstColorButtonId];
  if (!hooks.chooseColor) return;
  if (std::optional<COLORREF> color = hooks.chooseColor(button.m_color)) {
    button.m_color = *color;
    button.Invalidate(FALSE);
  }
}

bool CPageViewPrefs::StoreValues() {
  if (!m_initialised) return true;
  CMVPreferences& prefs = Prefs();
  prefs.UseStartupDlg = PrefsBoxFlag(*m_startup);
  prefs.UseLibTips = PrefsBoxFlag(*m_libTips);
  prefs.UseShapeTips = PrefsBoxFlag(*m_shapeTips);
  prefs.UseCtrlTips = PrefsBoxFlag(*m_ctrlTips);
  prefs.GreekPoints = static_cast<std::int32_t>(mv::LeadingInteger(PageControlText(*m_greek)));
  prefs.UseAutoZoom = PrefsBoxFlag(*m_autoZoom);
  prefs.AutoZoomPoints = static_cast<std::int32_t>(mv::LeadingInteger(PageControlText(*m_zoomPoints)));
  prefs.MarkTextLinks = PrefsBoxFlag(*m_textLinks);
  std::int32_t* colors[kColorButtonCount] = {&prefs.ColorPageFore, &prefs.ColorPageBack, &prefs.ColorGrid,
                                             &prefs.ColorLibBack, &prefs.ColorLibText};
  for (int i = 0; i < kColorButtonCount; ++i) *colors[i] = static_cast<std::int32_t>(m_colors[i].m_color);
  prefs.UseWndDock = PrefsBoxFlag(*m_dock);
  prefs.UseAutoScroll = PrefsBoxFlag(*m_autoScroll);
  prefs.SmartToolSwitching = PrefsBoxFlag(*m_smartTools);
  prefs.UseWysywygFonts = PrefsBoxFlag(*m_wysiwyg);
  if (Hooks().refreshViews) Hooks().refreshViews();
  return true;
}

void CPageViewPrefs::OnDestroy() {
  for (auto* wrapper : {&m_startup, &m_libTips, &m_shapeTips, &m_ctrlTips, &m_autoZoom, &m_textLinks, &m_dock,
                        &m_autoScroll, &m_wysiwyg, &m_smartTools})
    wrapper->reset();
  m_greek.reset();
  m_zoomPoints.reset();
  m_greekSpin.reset();
  m_zoomSpin.reset();
  for (CPushColorButton& button : m_colors) (void)button.UnsubclassWindow();
  m_initialised = false;
  CPrefsPage::OnDestroy();
}

// ---- Save ----

BEGIN_MESSAGE_MAP(CPageSave, CPrefsPage)
  ON_BN_CLICKED(kAutoBackupId, OnAutoBackup)
  ON_BN_CLICKED(kUseLogFileId, OnUseLogFile)
  ON_CONTROL(EN_KILLFOCUS, kBackupDelayId, OnDelayKillFocus)
  ON_NOTIFY(UDN_DELTAPOS, kBackupSpinId, OnStepDelay)
  ON_BN_CLICKED(kBrowseLogId, OnBrowseLogFile)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CPageSave::~CPageSave() = default;

BOOL CPageSave::OnInitDialog() {
  const BOOL result = CPrefsPage::OnInitDialog();
  m_autoBackup = std::make_unique<CMVButtonControl>(this, kAutoBackupId);
  m_delay = std::make_unique<CMVEditControl>(this, kBackupDelayId);
  m_delaySpin = std::make_unique<CMVSpinButtonControl>(this, kBackupSpinId);
  m_xmlSave = std::make_unique<CMVButtonControl>(this, kXmlSaveWarnId);
  m_xmlOpen = std::make_unique<CMVButtonControl>(this, kXmlOpenWarnId);
  m_format = std::make_unique<CMVComboBoxControl>(this, kSaveFormatId);
  m_workspace = std::make_unique<CMVButtonControl>(this, kSaveWorkspaceId);
  m_useLog = std::make_unique<CMVButtonControl>(this, kUseLogFileId);
  m_log = std::make_unique<CMVEditControl>(this, kLogFileId);
  m_browseLog = std::make_unique<CMVButtonControl>(this, kBrowseLogId);

  const CMVPreferences& prefs = Prefs();
  PrefsSetBox(*m_autoBackup, prefs.UseAutoBackup);
  PrefsSetNumber(*m_delay, prefs.BackupDelay);
  m_delaySpin->SetRange(1, prefs.BackupDelay + 1);
  (void)m_delaySpin->SetPos(prefs.BackupDelay);
  OnAutoBackup();
  PrefsSetBox(*m_xmlSave, prefs.XMLSaveWarn);
  PrefsSetBox(*m_xmlOpen, prefs.XMLOpenWarn);
  for (int format = 0; format < kFormatCount; ++format) {
    const int at = m_format->AddString(GetAppString(kFirstFormatText + format));
    (void)m_format->SetItemData(at, static_cast<DWORD_PTR>(format));
    if (format == prefs.SaveDefFormat) (void)m_format->SetCurSel(at);
  }
  PrefsSetBox(*m_useLog, prefs.UseLogFile);
  m_log->SetText(prefs.LogFileName.c_str());
  OnUseLogFile();
  PrefsSetBox(*m_workspace, prefs.SaveWorkspaceWithDoc);
  m_initialised = true;
  return result;
}

void CPageSave::OnAutoBackup() { PrefsEnableBoth(*m_delay, *m_delaySpin, PrefsBoxSet(*m_autoBackup)); }

void CPageSave::OnUseLogFile() { PrefsEnableBoth(*m_log, *m_browseLog, PrefsBoxSet(*m_useLog)); }

void CPageSave::OnStepDelay(NMHDR* header, LRESULT* result) { PrefsStepEdit(*m_delay, header, result, mv::kMinBackupDelay); }

void CPageSave::OnDelayKillFocus() {
  if (!m_initialised) return;
  std::int64_t value = mv::LeadingInteger(PageControlText(*m_delay));
  if (value <= 0) {
    m_delay->SetText(u"1");
    value = 1;
  }
  m_delaySpin->SetRange(1, static_cast<int>(std::min<std::int64_t>(value, mv::kMaxBackupDelay)) + 1);
}

void CPageSave::OnBrowseLogFile() {
  if (!Hooks().chooseFile) return;
  if (std::optional<std::u16string> path = Hooks().chooseFile(PrefsHooks::FileKind::kLogFile))
    m_log->SetText(path->c_str());
}

bool CPageSave::StoreValues() {
  if (!m_initialised) return true;
  CMVPreferences& prefs = Prefs();
  prefs.UseAutoBackup = PrefsBoxFlag(*m_autoBackup);
  const std::int64_t delay = mv::LeadingInteger(PageControlText(*m_delay));
  // The timer counts milliseconds in 32 bits: a day is the longest delay.
  prefs.BackupDelay = static_cast<std::int32_t>(delay > 0 ? std::min<std::int64_t>(delay, mv::kMaxBackupDelay) : 1);
  prefs.XMLSaveWarn = PrefsBoxFlag(*m_xmlSave);
  prefs.XMLOpenWarn = PrefsBoxFlag(*m_xmlOpen);
  if (const int at = m_format->GetCurSel(); at >= 0)
    prefs.SaveDefFormat = static_cast<std::int32_t>(m_format->GetItemData(at));
  prefs.UseLogFile = PrefsBoxFlag(*m_useLog);
  prefs.LogFileName = PageControlText(*m_log);
  prefs.SaveWorkspaceWithDoc = PrefsBoxFlag(*m_workspace);
  return true;
}

void CPageSave::OnDestroy() {
  for (auto* wrapper : {&m_autoBackup, &m_xmlSave, &m_xmlOpen, &m_workspace, &m_useLog, &m_browseLog})
    wrapper->reset();
  m_delay.reset();
  m_log.reset();
  m_delaySpin.reset();
  m_format.reset();
  m_initialised = false;
  CPrefsPage::OnDestroy();
}
