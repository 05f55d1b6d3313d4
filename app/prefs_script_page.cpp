// The details tab: whether scripts may run on their own and be edited, and
// the script editor's font, shown at once on a sample text.
#include <algorithm>
#include <cstdint>

#include "app/app_texts.h"
#include "app/preferences.h"
#include "app/prefs_sheet.h"
#include "model/document/mv_document.h"
#include "platform/base/utf16.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr int kSampleText = 956;
constexpr RECT kDefaultSampleRect{20, 190, 440, 280};
constexpr int kFontSizeCount = static_cast<int>(std::size(kScriptFontSizes));

std::u16string PrefsComboText(const CMVComboBoxControl& combo, int at) {
  CString text;
  combo.GetLBText(at, text);
  return text.GetString();
}

}  // namespace

BEGIN_MESSAGE_MAP(CPageAdvanced, CPrefsPage)
  ON_BN_CLICKED(kEnableAutorunId, OnAutorun)
  ON_BN_CLICKED(kEnableEditorId, OnEnableEditor)
  ON_CONTROL(CBN_SELENDOK, kScriptFontId, OnFontChosen)
  ON_CONTROL(CBN_SELENDOK, kScriptSizeId, OnSizeChosen)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CPageAdvanced::~CPageAdvanced() {
  if (m_sampleFont) ::DeleteObject(m_sampleFont);
}

BOOL CPageAdvanced::OnInitDialog() {
  const BOOL result = CPrefsPage::OnInitDialog();
  m_autorun = std::make_unique<CMVButtonControl>(this, kEnableAutorunId);
  m_editor = std::make_unique<CMVButtonControl>(this, kEnableEditorId);
  m_font = std::make_unique<CMVComboBoxControl>(this, kScriptFontId);

  RECT sample = kDefaultSampleRect;
  if (HWND frame = ::GetDlgItem(m_hWnd, kSampleFrameId)) {
    ::GetWindowRect(frame, &sample);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&sample), 2);
    ::ShowWindow(frame, SW_HIDE);
  }
  m_sample = ::CreateWindowExW(0, u"EDIT", u"",
                               WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE |
                                   ES_AUTOVSCROLL,
                               sample.left, sample.top, sample.right - sample.left, sample.bottom - sample.top,
                               m_hWnd, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kScriptSampleId)), nullptr,
                               nullptr);
  m_size = std::make_unique<CMVComboBoxControl>(this, kScriptSizeId);

  const CMVPreferences& prefs = Prefs();
  (void)m_autorun->SetCheck(prefs.EnableAutorun ? BST_CHECKED : BST_UNCHECKED);
  (void)m_editor->SetCheck(prefs.EnableEditor ? BST_CHECKED : BST_UNCHECKED);

  // The face of the record, else the first face of the list.
  int chosen = 0;
  for (const std::u16string& face : Hooks().fontFaces) {
    const int at = m_font->AddString(face.c_str());
    if (face == prefs.BasicFont) chosen = at;
  }
  (void)m_font->SetCurSel(chosen);
  // The last size equal to the record's, else the first.
  int sizeAt = 0;
  for (int i = 0; i < kFontSizeCount; ++i) {
    (void)m_size->AddString(mv::Utf8ToUtf16("Point " + std::to_string(kScriptFontSizes[i])).c_str());
    if (kScriptFontSizes[i] == prefs.BasicFontSize) sizeAt = i;
  }
  (void)m_size->SetCurSel(sizeAt);
  ShowSample();
  EnableEditorSettings(m_editor->GetCheck() == BST_CHECKED);
  m_initialised = true;
  return result;
}

// The sample starts in the record's face and size, whatever the lists show.
void CPageAdvanced::ShowSample() {
  m_sampleFace = Prefs().BasicFont;
  m_samplePoints = Prefs().BasicFontSize;
  ApplySampleFont();
  if (m_sample) ::SetWindowTextW(m_sample, GetAppString(kSampleText));
}

void CPageAdvanced::ApplySampleFont() {
  if (!m_sample) return;
  HDC dc = ::GetDC(m_sample);
  const int pixels = ::MulDiv(m_samplePoints, dc ? ::GetDeviceCaps(dc, LOGPIXELSY) : 96, 72);
  if (dc) ::ReleaseDC(m_sample, dc);
  LOGFONTW face{};
  face.lfHeight = -pixels;
  face.lfWeight = FW_NORMAL;
  face.lfCharSet = DEFAULT_CHARSET;
  m_sampleFace.copy(face.lfFaceName, std::min<std::size_t>(m_sampleFace.size(), LF_FACESIZE - 1));
  HFONT font = ::CreateFontIndirectW(&face);
  ::SendMessageW(m_sample, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (m_sampleFont) ::DeleteObject(m_sampleFont);
  m_sampleFont = font;
}

void CPageAdvanced::OnFontChosen() {
  const int at = m_font->GetCurSel();
  if (at < 0) return;
  m_sampleFace = PrefsComboText(*m_font, at);
  ApplySampleFont();
  SetModified();
}

void CPageAdvanced::OnSizeChosen() {
  const int at = m_size->GetCurSel();
  if (at < 0 || at >= kFontSizeCount) return;
  m_samplePoints = kScriptFontSizes[at];
  ApplySampleFont();
  SetModified();
}

void CPageAdvanced::OnEnableEditor() {
  EnableEditorSettings(m_editor->GetCheck() == BST_CHECKED);
  SetModified();
}

void CPageAdvanced::EnableEditorSettings(bool enable) {
  for (CMVControl* control : {static_cast<CMVControl*>(m_font.get()), static_cast<CMVControl*>(m_size.get())})
    (void)(enable ? control->Enable() : control->Disable());
  if (!m_sample) return;
  const LONG_PTR style = ::GetWindowLongPtrW(m_sample, GWL_STYLE);
  ::SetWindowLongPtrW(m_sample, GWL_STYLE, enable ? (style & ~WS_DISABLED) : (style | WS_DISABLED));
  ::InvalidateRect(m_sample, nullptr, TRUE);
}

bool CPageAdvanced::StoreValues() {
  if (!m_initialised) return true;
  CMVPreferences& prefs = Prefs();
  prefs.EnableAutorun = m_autorun->GetCheck() == BST_CHECKED ? 1 : 0;
  CMVDocument::SetAutorunEnabled(prefs.EnableAutorun != 0);
  prefs.EnableEditor = m_editor->GetCheck() == BST_CHECKED ? 1 : 0;
  // An empty font list keeps the face the record has.
  if (const int at = m_font->GetCurSel(); at >= 0) prefs.BasicFont = PrefsComboText(*m_font, at);
  const int sizeAt = m_size->GetCurSel();
  prefs.BasicFontSize = kScriptFontSizes[sizeAt >= 0 && sizeAt < kFontSizeCount ? sizeAt : 0];
  return true;
}

void CPageAdvanced::OnDestroy() {
  m_autorun.reset();
  m_editor.reset();
  m_font.reset();
  m_size.reset();
  m_sample = nullptr;  // a child of the page: it goes with it
  m_initialised = false;
  CPrefsPage::OnDestroy();
}
