#include "wizards/web/web_wizard_dialog.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "core/util/shell_open.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/controls.h"
#include "platform/controls/shell_browse.h"
#include "platform/user/user.h"
#include "wizards/dialog_item.h"

namespace mv::wizards::web {

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kTab = kChild | WS_TABSTOP;
constexpr DWORD kNoId = 0xFFFF;
constexpr int kMinDepth = 1;
constexpr int kMaxDepth = 1000;

DLGITEMTEMPLATEW Label(const char16_t* text, DWORD id, short x, short y, short cx, short cy = 10) {
  return DialogItem(u"STATIC", text, id, kChild | SS_LEFT, x, y, cx, cy);
}
DLGITEMTEMPLATEW Check(const char16_t* text, DWORD id, short x, short y, short cx = 200) {
  return DialogItem(u"BUTTON", text, id, kTab | BS_AUTOCHECKBOX, x, y, cx, 10);
}
DLGITEMTEMPLATEW Push(const char16_t* text, DWORD id, short x, short y, short cx, DWORD extra = 0) {
  return DialogItem(u"BUTTON", text, id, kTab | BS_PUSHBUTTON | extra, x, y, cx, 14);
}
DLGITEMTEMPLATEW Edit(DWORD id, short x, short y, short cx, DWORD extra = 0) {
  return DialogItem(u"EDIT", u"", id, kTab | WS_BORDER | ES_AUTOHSCROLL | extra, x, y, cx, 14);
}
DLGITEMTEMPLATEW List(DWORD id, short x, short y, short cx) {
  return DialogItem(u"COMBOBOX", u"", id, kTab | CBS_DROPDOWNLIST | WS_VSCROLL, x, y, cx, 90);
}

DLGTEMPLATEW PageTemplate(const char16_t* title) {
  DLGTEMPLATEW page;
  page.style = WS_CHILD | WS_CAPTION | DS_CONTROL;
  page.cx = 320;
  page.cy = 150;
  page.title = title;
  return page;
}

const char16_t* const kTypeTexts[] = {
    u"HTML: htm, html, shtml, shtm",
    u"FrontPage: fpweb, fphtml",
    u"XML: xml, xsl",
    u"PHP: php, php3",
    u"ASP: asp, asa",
    u"Script: cgi, js, vbs",
    u"Java: java, jar, class",
    u"Template: css, asx",
    u"Image: jpg, jpeg, gif, png, bmp",
    u"Graphic: emf, wmf, eps, vml, dxf, mvd, mvx, vsd, vdx",
    u"Multimedia: avi, mov, mpg, mpeg, swf, wrl, rm, asf",
    u"Audio: wav, snd, au, aif, mp3, mid, midi, wma, ra, ram",
    u"Document: doc, xls, ppt, rtf, txt, pdf",
    u"Archive: zip, cab, gz, tgz, lha, lzh, sit, rar",
    u"Program: exe, com, bat, bin, dll",
    u"Generic: *.*",
};
const char16_t* const kProtocolTexts[] = {u"HTTP", u"FTP", u"File", u"MailTo", u"Newsgroup: news, nntp",
                                          u"Search: prospero, gopher, wais", u"Telnet"};
const char16_t* const kShapeTexts[] = {u"HTML Title", u"Absolute URL", u"Relative URL", u"File name only",
                                       u"No text"};
const char16_t* const kScaleTexts[] = {u"400%", u"300%", u"200%", u"150%", u"100%", u"75%", u"50%", u"25%"};
constexpr double kScales[] = {4.0, 3.0, 2.0, 1.5, 1.0, 0.75, 0.5, 0.25};
constexpr double kScaleThresholds[] = {3.5, 2.5, 1.75, 1.25, 0.9, 0.65, 0.35};

std::u16string ItemText(HWND dialog, int id) {
  HWND control = ::GetDlgItem(dialog, id);
  if (!control) return {};
  const int length = ::GetWindowTextLengthW(control);
  std::u16string text(static_cast<std::size_t>(std::max(length, 0)) + 1, u'\0');
  ::GetWindowTextW(control, text.data(), length + 1);
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}

bool Checked(HWND dialog, int id) { return ::SendDlgItemMessageW(dialog, id, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void SetChecked(HWND dialog, int id, bool on) {
  ::SendDlgItemMessageW(dialog, id, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}
void Enable(HWND dialog, int id, bool on) { ::EnableWindow(::GetDlgItem(dialog, id), on ? TRUE : FALSE); }
void FillList(HWND dialog, int id, const char16_t* const* texts, int count, int selected) {
  for (int i = 0; i < count; ++i) ::SendDlgItemMessageW(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts[i]));
  ::SendDlgItemMessageW(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}
int Selected(HWND dialog, int id) { return static_cast<int>(::SendDlgItemMessageW(dialog, id, CB_GETCURSEL, 0, 0)); }

// A page of the settings sheet over its record.
template <typename Record>
class CWebSettingsPage : public CPropertyPage {
 public:
  CWebSettingsPage(const DLGTEMPLATEW& dlgTemplate, Record& record) : CPropertyPage(dlgTemplate), m_record(record) {}
  BOOL OnInitDialog() override {
    CPropertyPage::OnInitDialog();
    Exchange(false);
    return TRUE;
  }
  void OnOK() override { Exchange(true); }
  virtual void Exchange(bool save) = 0;

 protected:
  Record& m_record;
};

class ScanPage : public CWebSettingsPage<CWebScannerSettings> {
 public:
  ScanPage(int mode, CWebScannerSettings& record) : CWebSettingsPage(Template(), record), m_mode(mode) {}
  static DLGTEMPLATEW Template() {
    DLGTEMPLATEW page = PageTemplate(u"Scan");
    page.items = {Label(u"Depth level:", kNoId, 10, 12, 70), Edit(kDepthEdit, 90, 10, 50, ES_NUMBER),
                  DialogItem(UPDOWN_CLASSW, u"", kDepthSpin, kChild | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 140, 10, 10, 14),
                  Label(u"Login:", kNoId, 10, 34, 70), Edit(kLoginEdit, 90, 32, 150),
                  Label(u"Password:", kNoId, 10, 54, 70), Edit(kPasswordEdit, 90, 52, 150, ES_PASSWORD),
                  Check(u"Remember password", kRememberCheck, 90, 72),
                  Check(u"Open HTML result", kOpenHtmlCheck, 10, 96)};
    return page;
  }
  BOOL OnInitDialog() override {
    ::SendDlgItemMessageW(m_hWnd, kDepthSpin, UDM_SETRANGE32, kMinDepth, kMaxDepth);
    ::SendDlgItemMessageW(m_hWnd, kPasswordEdit, EM_SETPASSWORDCHAR, u'*', 0);
    Enable(m_hWnd, kOpenHtmlCheck, m_mode != kScannerMode);
    return CWebSettingsPage::OnInitDialog();
  }
  void Exchange(bool save) override {
    if (!save) {
      const int depth = std::clamp(m_record.depth, kMinDepth, kMaxDepth);
      ::SetDlgItemTextW(m_hWnd, kDepthEdit, Utf8ToUtf16(std::to_string(depth)).c_str());
      ::SetDlgItemTextW(m_hWnd, kLoginEdit, m_record.userName.c_str());
      ::SetDlgItemTextW(m_hWnd, kPasswordEdit, m_record.userName.empty() ? u"" : m_record.password.c_str());
      SetChecked(m_hWnd, kRememberCheck, m_record.rememberPassword);
      SetChecked(m_hWnd, kOpenHtmlCheck, m_record.openHtmlResult);
      return;
    }
    const std::string depthText = Utf16ToUtf8(ItemText(m_hWnd, kDepthEdit));
    long depth = 0;
    for (char c : depthText) {
      if (c < '0' || c > '9') break;
      depth = std::min<long>(depth * 10 + (c - '0'), 1000000);
    }
    m_record.depth = static_cast<std::int32_t>(std::clamp<long>(depth, kMinDepth, kMaxDepth));
    m_record.userName = ItemText(m_hWnd, kLoginEdit);
    if (!m_record.userName.empty()) m_record.password = ItemText(m_hWnd, kPasswordEdit);
    m_record.rememberPassword = Checked(m_hWnd, kRememberCheck);
    if (m_mode == kMapperMode) m_record.openHtmlResult = Checked(m_hWnd, kOpenHtmlCheck);
  }

 private:
  int m_mode;
};

class LayoutPage : public CWebSettingsPage<CWebScannerSettings> {
 public:
  explicit LayoutPage(CWebScannerSettings& record) : CWebSettingsPage(Template(), record) {}
  static DLGTEMPLATEW Template() {
    DLGTEMPLATEW page = PageTemplate(u"Layout");
    page.items = {Label(u"Shape Text:", kNoId, 10, 12, 60), List(kShapeTextList, 80, 10, 120),
                  Check(u"Shape size varies with levels", kSizeVariesCheck, 10, 32)};
    const char16_t* const sizes[] = {u"Root", u"Level 2", u"Level 3", u"Further levels"};
    for (int i = 0; i < 4; ++i) {
      page.items.push_back(Label(sizes[i], kNoId, static_cast<short>(10 + 62 * i), 46, 58));
      page.items.push_back(List(static_cast<DWORD>(kRootSizeList + i), static_cast<short>(10 + 62 * i), 58, 56));
    }
    // Check buttons that act as one choice.
    page.items.push_back(DialogItem(u"BUTTON", u"Flowchart", kFlowchartButton, kTab | BS_AUTOCHECKBOX | BS_PUSHLIKE, 10, 100, 70, 30));
    page.items.push_back(DialogItem(u"BUTTON", u"Tree", kTreeButton, kTab | BS_AUTOCHECKBOX | BS_PUSHLIKE, 90, 100, 70, 30));
    page.items.push_back(DialogItem(u"BUTTON", u"Circular", kCircularButton, kTab | BS_AUTOCHECKBOX | BS_PUSHLIKE, 170, 100, 70, 30));
    return page;
  }
  BOOL OnInitDialog() override {
    FillList(m_hWnd, kShapeTextList, kShapeTexts, 5, std::clamp(m_record.shapeText, 0, 4));
    for (int i = 0; i < 4; ++i) FillList(m_hWnd, kRootSizeList + i, kScaleTexts, 8, IndexOfScale(m_record.sizeScales[i]));
    return CWebSettingsPage::OnInitDialog();
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && id == kSizeVariesCheck) EnableSizes();
    if (HIWORD(wParam) == BN_CLICKED && id >= kFlowchartButton && id <= kCircularButton) ChooseLayout(id);
    return CWebSettingsPage::OnCommand(wParam, lParam);
  }
  void Exchange(bool save) override {
    if (!save) {
      ::SendDlgItemMessageW(m_hWnd, kShapeTextList, CB_SETCURSEL, static_cast<WPARAM>(std::clamp(m_record.shapeText, 0, 4)), 0);
      SetChecked(m_hWnd, kSizeVariesCheck, m_record.sizeVaries);
      for (int i = 0; i < 4; ++i)
        ::SendDlgItemMessageW(m_hWnd, kRootSizeList + i, CB_SETCURSEL, static_cast<WPARAM>(IndexOfScale(m_record.sizeScales[i])), 0);
      ChooseLayout(kFlowchartButton + std::clamp(m_record.layout, 0, 2));
      EnableSizes();
      return;
    }
    if (const int text = Selected(m_hWnd, kShapeTextList); text >= 0) m_record.shapeText = text;
    m_record.sizeVaries = Checked(m_hWnd, kSizeVariesCheck);
    for (int i = 0; i < 4; ++i)
      if (const int index = Selected(m_hWnd, kRootSizeList + i); index >= 0) m_record.sizeScales[i] = ScaleOfIndex(index);
    for (int id = kFlowchartButton; id <= kCircularButton; ++id) {
      if (Checked(m_hWnd, id)) {
        m_record.layout = id - kFlowchartButton;
        break;
      }
    }
  }

 private:
  void EnableSizes() {
    const bool on = Checked(m_hWnd, kSizeVariesCheck);
    for (int i = 0; i < 4; ++i) Enable(m_hWnd, kRootSizeList + i, on);
  }
  void ChooseLayout(int id) {
    for (int other = kFlowchartButton; other <= kCircularButton; ++other) SetChecked(m_hWnd, other, other == id);
  }
};

// Check boxes, one per flag bit from `firstBit`.
class FlagsPage : public CWebSettingsPage<CWebScannerSettings> {
 public:
  FlagsPage(const DLGTEMPLATEW& dlgTemplate, CWebScannerSettings& record, std::vector<std::pair<int, int>> boxes,
            int lockedId)
      : CWebSettingsPage(dlgTemplate, record), m_boxes(std::move(boxes)), m_lockedId(lockedId) {}
  void Exchange(bool save) override {
    for (const auto& [id, bit] : m_boxes) {
      if (save) {
        if (Checked(m_hWnd, id))
          m_record.flags |= 1u << bit;
        else
          m_record.flags &= ~(1u << bit);
      } else {
        SetChecked(m_hWnd, id, (m_record.flags & (1u << bit)) != 0 || id == m_lockedId);
      }
    }
    if (m_lockedId) Enable(m_hWnd, m_lockedId, false);
  }

 protected:
  std::vector<std::pair<int, int>> m_boxes;  // control, bit
  int m_lockedId;                            // checked and disabled; 0: none
};

class TypesPage : public FlagsPage {
 public:
  TypesPage(int mode, CWebScannerSettings& record)
      : FlagsPage(Template(), record, Boxes(), mode == kMapperMode ? kFirstTypeCheck : 0) {}
  static DLGTEMPLATEW Template() {
    DLGTEMPLATEW page = PageTemplate(u"Types");
    for (int i = 0; i < 16; ++i)
      page.items.push_back(Check(kTypeTexts[i], static_cast<DWORD>(kFirstTypeCheck + i),
                                 static_cast<short>(i < 8 ? 6 : 128), static_cast<short>(8 + 16 * (i % 8)), i < 8 ? 120 : 188));
    return page;
  }
  static std::vector<std::pair<int, int>> Boxes() {
    std::vector<std::pair<int, int>> boxes;
    for (int i = 0; i < 16; ++i) boxes.emplace_back(kFirstTypeCheck + i, CWebScannerSettings::kFirstTypeBit + i);
    return boxes;
  }
  void Exchange(bool save) override {
    FlagsPage::Exchange(save);
    if (!save) EnableByGeneric();
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kFirstTypeCheck + 15) {
      Exchange(true);
      Exchange(false);
    }
    return FlagsPage::OnCommand(wParam, lParam);
  }

 private:
  void EnableByGeneric() {
    const bool generic = Checked(m_hWnd, kFirstTypeCheck + 15);
    for (int i = 0; i < 15; ++i)
      if (kFirstTypeCheck + i != m_lockedId) Enable(m_hWnd, kFirstTypeCheck + i, !generic);
  }
};

DLGTEMPLATEW ProtocolsTemplate() {
  DLGTEMPLATEW page = PageTemplate(u"Protocols");
  for (int i = 0; i < 7; ++i)
    page.items.push_back(Check(kProtocolTexts[i], static_cast<DWORD>(kFirstProtocolCheck + i), 10, static_cast<short>(10 + 16 * i)));
  return page;
}
std::vector<std::pair<int, int>> ProtocolBoxes() {
  std::vector<std::pair<int, int>> boxes;
  for (int i = 0; i < 7; ++i) boxes.emplace_back(kFirstProtocolCheck + i, CWebScannerSettings::kFirstProtocolBit + i);
  return boxes;
}

DLGTEMPLATEW AttributesTemplate() {
  DLGTEMPLATEW page = PageTemplate(u"Attributes");
  page.items = {Check(u"HREF", kHrefCheck, 10, 10), Check(u"SRC", kSrcCheck, 10, 26),
                Check(u"BACKGROUND", kBackgroundCheck, 10, 42), Check(u"ACTION", kActionCheck, 10, 58)};
  return page;
}

class TemplatePage : public CWebSettingsPage<CWebBuilderSettings> {
 public:
  explicit TemplatePage(CWebBuilderSettings& record) : CWebSettingsPage(Template(), record) {}
  static DLGTEMPLATEW Template() {
    DLGTEMPLATEW page = PageTemplate(u"Template");
    page.items = {Check(u"Keywords", kKeywordsCheck, 10, 10),       Check(u"Description", kDescriptionCheck, 10, 26),
                  Check(u"Title", kTitleCheck, 10, 42),             Check(u"Author", kAuthorCheck, 10, 58),
                  Check(u"Last Update", kLastUpdateCheck, 10, 74), Check(u"Copyright", kCopyrightCheck, 10, 90)};
    return page;
  }
  void Exchange(bool save) override {
    static constexpr int kIds[] = {kKeywordsCheck, kDescriptionCheck, kTitleCheck,
                                   kAuthorCheck,   kLastUpdateCheck,  kCopyrightCheck};
    for (int bit = 0; bit < 6; ++bit) {
      if (!save) {
        SetChecked(m_hWnd, kIds[bit], (m_record.templateFlags & (1 << bit)) != 0);
      } else if (Checked(m_hWnd, kIds[bit])) {
        m_record.templateFlags |= 1 << bit;
      } else {
        m_record.templateFlags &= ~(1 << bit);
      }
    }
  }
};

DLGTEMPLATEW WizardTemplate() {
  DLGTEMPLATEW dialog;
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  dialog.cx = 280;
  dialog.cy = 130;
  dialog.title = u"Orvanta Wizard";
  dialog.items = {Label(u"", kPromptText, 10, 10, 200),
                  DialogItem(u"COMBOBOX", u"", kAddressList, kTab | CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL, 10, 24, 230, 100),
                  Push(u"...", kBrowseButton, 246, 23, 24),
                  Label(u"", kSummaryText, 10, 44, 200, 64),
                  Push(u"Settings...", kSettingsButton, 214, 44, 56),
                  Push(u"OK", IDOK, 160, 110, 50, BS_DEFPUSHBUTTON),
                  Push(u"Cancel", IDCANCEL, 220, 110, 50)};
  return dialog;
}

int BrowseCallback(HWND hwnd, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED && data) ::SendMessageW(hwnd, BFFM_SETSELECTIONW, TRUE, data);
  return 0;
}

}  // namespace

double ScaleOfIndex(int index) { return kScales[std::clamp(index, 0, 7)]; }

int IndexOfScale(double scale) {
  for (int i = 0; i < 7; ++i)
    if (scale >= kScaleThresholds[i]) return i;
  return 7;
}

INT_PTR RunWebSettingsSheet(int mode, CWebSettings& settings, CWnd* parent) {
  CPropertySheet sheet(u"Settings", parent);
  sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
  std::vector<std::unique_ptr<CPropertyPage>> pages;
  if (mode == kBuilderMode) {
    auto* builder = dynamic_cast<CWebBuilderSettings*>(&settings);
    if (!builder) return 0;
    pages.push_back(std::make_unique<TemplatePage>(*builder));
  } else {
    auto* scanner = dynamic_cast<CWebScannerSettings*>(&settings);
    if (!scanner) return 0;
    pages.push_back(std::make_unique<ScanPage>(mode, *scanner));
    pages.push_back(std::make_unique<LayoutPage>(*scanner));
    pages.push_back(std::make_unique<TypesPage>(mode, *scanner));
    if (mode == kMapperMode) {
      pages.push_back(std::make_unique<FlagsPage>(ProtocolsTemplate(), *scanner, ProtocolBoxes(), kFirstProtocolCheck));
      pages.push_back(std::make_unique<FlagsPage>(
          AttributesTemplate(), *scanner,
          std::vector<std::pair<int, int>>{{kHrefCheck, 0}, {kSrcCheck, 1}, {kBackgroundCheck, 2}, {kActionCheck, 3}},
          kHrefCheck));
    }
  }
  for (auto& page : pages) sheet.AddPage(page.get());
  return sheet.DoModal();
}

CWebWizardDlg::CWebWizardDlg(int mode, CWnd* parent) : m_mode(mode) {
  if (mode == kBuilderMode)
    m_settings = std::make_unique<CWebBuilderSettings>();
  else
    m_settings = std::make_unique<CWebScannerSettings>();
  InitModalIndirect(WizardTemplate(), parent);
}

CWebWizardDlg::~CWebWizardDlg() = default;

const CWebScannerSettings* CWebWizardDlg::ScannerSettings() const {
  return dynamic_cast<const CWebScannerSettings*>(m_settings.get());
}

BOOL CWebWizardDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  static const char16_t* const kTitles[] = {u"Web Site Mapper", u"Web Site Structure Scanner", u"Web Site Builder"};
  SetWindowText(kTitles[std::clamp(m_mode, 0, 2)]);
  SetDlgItemText(kPromptText, m_mode == kBuilderMode ? u"Enter path to save:" : u"Enter URL:");
  if (HWND settings = ::GetDlgItem(m_hWnd, kSettingsButton); settings && m_mode == kBuilderMode)
    ::ShowWindow(settings, SW_HIDE);
  if (!::GetDlgItem(m_hWnd, kAddressList) || !::GetDlgItem(m_hWnd, kSummaryText)) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  std::vector<std::u16string> history;
  LoadWebWizardState(m_mode, history, *m_settings);
  for (const std::u16string& text : history)
    SendDlgItemMessage(kAddressList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  SetDlgItemText(kAddressList, m_entered.c_str());
  ShowSummary();
  return TRUE;
}

std::u16string CWebWizardDlg::EditText() const { return ItemText(m_hWnd, kAddressList); }

std::vector<std::u16string> CWebWizardDlg::History() const {
  std::vector<std::u16string> rows;
  const auto count = SendDlgItemMessage(kAddressList, CB_GETCOUNT);
  for (LRESULT i = 0; i < count; ++i) {
    const auto length = SendDlgItemMessage(kAddressList, CB_GETLBTEXTLEN, static_cast<WPARAM>(i));
    if (length < 0) continue;
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    SendDlgItemMessage(kAddressList, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    rows.push_back(std::move(text));
  }
  return rows;
}

void CWebWizardDlg::Save() { SaveWebWizardState(m_mode, m_entered, History(), *m_settings); }

void CWebWizardDlg::ShowSummary() { SetDlgItemText(kSummaryText, m_settings->Summary().c_str()); }

void CWebWizardDlg::OnOK() {
  m_entered = EditText();
  if (m_entered.empty()) return;
  Save();
  EndDialog(IDOK);
}

void CWebWizardDlg::OnCancel() {
  m_entered.clear();
  Save();
  EndDialog(IDCANCEL);
}

BOOL CWebWizardDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kBrowseButton) {
    Browse();
    return TRUE;
  }
  if (HIWORD(wParam) == BN_CLICKED && LOWORD(wParam) == kSettingsButton) {
    EditSettings();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CWebWizardDlg::Browse() {
  m_entered = EditText();
  if (m_mode != kBuilderMode) {
    // Handed over as typed: the opener itself refuses what is not an
    // address of the web or an existing document.
    ShellOpenFile(m_entered.empty() ? kDefaultSearchSite : m_entered);
    return;
  }
  BROWSEINFOW info{};
  info.hwndOwner = m_hWnd;
  info.ulFlags = BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
  info.lpfn = &BrowseCallback;
  info.lParam = m_entered.empty() ? 0 : reinterpret_cast<LPARAM>(m_entered.c_str());
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  if (!chosen) return;
  std::u16string path(kMaxShellPath, u'\0');
  if (SHGetPathFromIDListW(chosen, path.data())) {
    path.resize(std::char_traits<char16_t>::length(path.c_str()));
    m_entered = path;
    SetDlgItemText(kAddressList, m_entered.c_str());
  }
  ILFree(chosen);
}

void CWebWizardDlg::EditSettings() {
  m_entered = EditText();
  RunWebSettingsSheet(m_mode, *m_settings, this);
  SetDlgItemText(kAddressList, m_entered.c_str());
  ShowSummary();
}

}  // namespace mv::wizards::web
