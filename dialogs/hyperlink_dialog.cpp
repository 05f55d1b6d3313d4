#include "dialogs/hyperlink_dialog.h"

#include <algorithm>

#include "core/util/shell_open.h"
#include "core/util/string_path.h"
#include "dialogs/app_message_box.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "platform/controls/common_dialogs.h"
#include "platform/controls/message_box.h"

namespace link_ids = mv::hyperlink_ids;

BEGIN_MESSAGE_MAP(CMVHyperlinkDlg, CMVDialog)
  ON_WM_DESTROY()
  ON_COMMAND_RANGE(link_ids::kNone, link_ids::kCurrentDoc, OnKindClicked)
  ON_CONTROL(CBN_SELCHANGE, link_ids::kDocPages, OnDocPageChosen)
  ON_CONTROL(CBN_SELCHANGE, link_ids::kFilePages, OnFilePageChosen)
  ON_CONTROL(CBN_SELCHANGE, link_ids::kFileCombo, OnFileChosen)
  ON_CONTROL(CBN_EDITCHANGE, link_ids::kFileCombo, OnFileEdited)
  ON_BN_CLICKED(link_ids::kRelative, OnRelativeClicked)
  ON_BN_CLICKED(link_ids::kFilePageCheck, OnFilePageCheckClicked)
  ON_BN_CLICKED(link_ids::kBrowseWeb, OnBrowseWeb)
  ON_BN_CLICKED(link_ids::kBrowseFile, OnBrowseFile)
  ON_BN_CLICKED(link_ids::kGoToLink, OnGoToLink)
END_MESSAGE_MAP()

namespace {

// Every control the dialog drives, radio buttons first.
constexpr int kWrapperIds[] = {link_ids::kNone,        link_ids::kAddress,    link_ids::kFile,        link_ids::kCurrentDoc,
                               link_ids::kAddressCombo, link_ids::kFileCombo, link_ids::kDocPages,    link_ids::kDocObjects,
                               link_ids::kFilePages,   link_ids::kFileObjects, link_ids::kBrowseWeb,  link_ids::kBrowseFile,
                               link_ids::kRelative,    link_ids::kFilePageCheck, link_ids::kDocObjectLabel, link_ids::kDocPageLabel,
                               link_ids::kFileObjectLabel};
// What a radio button switches off before it enables its own section.
constexpr int kTargetControlIds[] = {link_ids::kAddressCombo, link_ids::kBrowseWeb,   link_ids::kFileCombo,     link_ids::kBrowseFile,
                                     link_ids::kRelative,     link_ids::kFilePageCheck, link_ids::kFilePages,   link_ids::kFileObjects,
                                     link_ids::kFileObjectLabel, link_ids::kDocPages, link_ids::kDocObjects, link_ids::kDocObjectLabel,
                                     link_ids::kDocPageLabel};

bool IsComboId(int id) {
  return id == link_ids::kAddressCombo || id == link_ids::kFileCombo || id == link_ids::kDocPages || id == link_ids::kDocObjects ||
         id == link_ids::kFilePages || id == link_ids::kFileObjects;
}

std::u16string LinkControlText(const CMVControl& control) {
  CString text;
  control.GetText(text);
  return text.GetString();
}

std::u16string ObjectDisplayName(CMVPaint& paint) {
  std::u16string name = paint.NameCell().GetText();
  if (name.empty()) paint.GetDescription(name);
  return name;
}

// The filter of the file browser: description and pattern pairs.
std::u16string FileBrowserFilter() {
  const std::pair<int, const char16_t*> rows[] = {{281, u"*.*"},   {262, u"*.exe;*.com"},
                                                  {271, u"*.mvd; *.mvt; *.mvw; *.mvl"},
                                                  {263, u"*.mvd"}, {265, u"*.mvt"}, {267, u"*.mvw"}};
  std::u16string filter;
  for (const auto& [text, pattern] : rows) {
    filter += mv::LoadAppText(text);
    filter.push_back(u'\0');
    filter += pattern;
    filter.push_back(u'\0');
  }
  filter.push_back(u'\0');
  return filter;
}

}  // namespace

void FillHyperlinkPageList(CMVComboBoxControl& pages, CMVDocument* document, std::int32_t pageId) {
  pages.ResetContent();
  if (document == nullptr) return;
  int chosen = 0;
  for (int i = 0; i < document->GetPageCount(); ++i) {
    CMVPage* page = document->GetPageAt(i);
    const int index = pages.AddString(page->GetName().c_str());
    (void)pages.SetItemData(index, static_cast<DWORD_PTR>(static_cast<std::uint32_t>(page->GetId())));
    if (page->GetId() == pageId) chosen = index;
  }
  (void)pages.SetCurSel(pages.GetCount() > 0 ? chosen : -1);
}

void FillHyperlinkObjectList(CMVComboBoxControl& objects, CMVComboBoxControl& pages, CMVDocument* document,
                             std::int32_t objectId) {
  objects.ResetContent();
  const int none = objects.AddString(mv::LoadAppText(320).c_str());
  (void)objects.SetItemData(none, static_cast<DWORD_PTR>(static_cast<std::uint32_t>(-1)));
  const int pageIndex = pages.GetCurSel();
  CMVPage* page = document && pageIndex >= 0
                      ? document->FindPageById(static_cast<std::int32_t>(pages.GetItemData(pageIndex)))
                      : nullptr;
  if (page != nullptr) {
    for (std::size_t i = 0; i < page->GetObjectCount(); ++i) {
      CMVPaint* paint = page->GetObjectAt(i) ? page->GetObjectAt(i)->AsPaint() : nullptr;
      std::int32_t id = 0;
      if (paint == nullptr || !paint->GetObjectId(id)) continue;
      const int index = objects.AddString(ObjectDisplayName(*paint).c_str());
      (void)objects.SetItemData(index, static_cast<DWORD_PTR>(static_cast<std::uint32_t>(id)));
    }
  }
  // The list may sort its entries: look the identifier up among them all.
  int chosen = -1;
  for (int i = 0; i < objects.GetCount() && chosen < 0; ++i)
    if (static_cast<std::int32_t>(objects.GetItemData(i)) == objectId && objectId != -1) chosen = i;
  if (chosen < 0)
    for (int i = 0; i < objects.GetCount() && chosen < 0; ++i)
      if (static_cast<std::int32_t>(objects.GetItemData(i)) == -1) chosen = i;
  (void)objects.SetCurSel(chosen);
}

CMVHyperlinkDlg::CMVHyperlinkDlg(CWnd* parent) : CMVDialog(kHyperlinkTemplateId, parent) {}

CMVHyperlinkDlg::~CMVHyperlinkDlg() = default;

bool CMVHyperlinkDlg::HasPagedExtension(std::u16string_view path) {
  const std::size_t dot = path.rfind(u'.');
  if (dot == std::u16string_view::npos) return false;
  const std::u16string_view extension = path.substr(dot + 1);
  return extension == u"mvd" || extension == u"mvx" || extension == u"mvt";
}

std::u16string CMVHyperlinkDlg::DocumentFolder() const {
  const std::u16string path = m_document ? m_document->GetFullPathText() : std::u16string{};
  const std::size_t slash = path.find_last_of(u"/\\");
  return slash == std::u16string::npos ? std::u16string{} : path.substr(0, slash);
}

CMVComboBoxControl& CMVHyperlinkDlg::Combo(int id) { return static_cast<CMVComboBoxControl&>(Control(id)); }

CMVControl& CMVHyperlinkDlg::Control(int id) {
  const auto found = std::find_if(m_controls.begin(), m_controls.end(),
                                  [id](const std::unique_ptr<CMVControl>& c) { return c->GetId() == id; });
  return **found;  // every id used is one of kWrapperIds
}

BOOL CMVHyperlinkDlg::OnInitDialog() {
  const BOOL result = CMVDialog::OnInitDialog();
  m_controls.clear();
  for (int id : kWrapperIds) {
    if (IsComboId(id))
      m_controls.push_back(std::make_unique<CMVComboBoxControl>(this, id));
    else
      m_controls.push_back(std::make_unique<CMVControl>(this, id));
  }
  if (m_histories != nullptr) {
    for (const std::u16string& address : m_histories->Addresses()) (void)Combo(link_ids::kAddressCombo).AddString(address.c_str());
    for (const mv::HyperlinkFileEntry& file : m_histories->Files()) {
      const int index = Combo(link_ids::kFileCombo).AddString(file.path.c_str());
      (void)Combo(link_ids::kFileCombo).SetItemData(index, file.relative ? 1 : 0);
    }
  }
  switch (m_kind) {
    case kAddressLink:
      Combo(link_ids::kAddressCombo).SetWindowText(m_address.c_str());
      CheckRadioButton(link_ids::kNone, link_ids::kCurrentDoc, link_ids::kAddress);
      DisableAll();
      (void)Control(link_ids::kAddressCombo).Enable();
      (void)Control(link_ids::kBrowseWeb).Enable();
      break;
    case kFileLink: SetUpFileSection(); break;
    case kPageLink: SetUpCurrentDocument(); break;
    default:
      m_kind = kNoLink;
      CheckRadioButton(link_ids::kNone, link_ids::kCurrentDoc, link_ids::kNone);
      DisableAll();
      break;
  }
  if (m_kind != kPageLink) {
    FillHyperlinkPageList(Combo(link_ids::kDocPages), m_document, -1);
    FillHyperlinkObjectList(Combo(link_ids::kDocObjects), Combo(link_ids::kDocPages), m_document, -1);
  }
  return result;
}

void CMVHyperlinkDlg::DisableAll() {
  for (int id : kTargetControlIds) (void)Control(id).Disable();
}

void CMVHyperlinkDlg::EnableFileSection() {
  for (int id : {link_ids::kFileCombo, link_ids::kBrowseFile, link_ids::kRelative, link_ids::kFilePageCheck}) (void)Control(id).Enable();
  if (Control(link_ids::kFilePageCheck).GetCheck() == BST_CHECKED)
    for (int id : {link_ids::kFilePages, link_ids::kFileObjects, link_ids::kFileObjectLabel}) (void)Control(id).Enable();
}

void CMVHyperlinkDlg::UpdatePageCheck() {
  if (HasPagedExtension(m_filePath))
    (void)Control(link_ids::kFilePageCheck).Enable();
  else
    (void)Control(link_ids::kFilePageCheck).Disable();
}

void CMVHyperlinkDlg::SetUpCurrentDocument() {
  FillHyperlinkPageList(Combo(link_ids::kDocPages), m_document, m_pageId);
  FillHyperlinkObjectList(Combo(link_ids::kDocObjects), Combo(link_ids::kDocPages), m_document, m_objectId);
  CheckRadioButton(link_ids::kNone, link_ids::kCurrentDoc, link_ids::kCurrentDoc);
  DisableAll();
  for (int id : {link_ids::kDocPages, link_ids::kDocObjects, link_ids::kDocObjectLabel, link_ids::kDocPageLabel}) (void)Control(id).Enable();
}

void CMVHyperlinkDlg::SetUpFileSection() {
  Combo(link_ids::kFileCombo).SetWindowText(m_filePath.c_str());
  (void)Control(link_ids::kRelative).SetCheck(m_relative ? BST_CHECKED : BST_UNCHECKED);
  if ((m_pageId != -1 || m_objectId != -1) && OpenTargetDocument()) {
    (void)Control(link_ids::kFilePageCheck).SetCheck(BST_CHECKED);
    FillHyperlinkPageList(Combo(link_ids::kFilePages), m_target.get(), m_pageId);
    FillHyperlinkObjectList(Combo(link_ids::kFileObjects), Combo(link_ids::kFilePages), m_target.get(), m_objectId);
  }
  CheckRadioButton(link_ids::kNone, link_ids::kCurrentDoc, link_ids::kFile);
  DisableAll();
  EnableFileSection();
  UpdatePageCheck();
}

bool CMVHyperlinkDlg::OpenTargetDocument() {
  if (m_target) return true;
  std::u16string located;
  if (!LocateFile(m_filePath, DocumentFolder(), m_relative != 0, located) || m_filePath.empty()) return false;
  if (!m_loadDocument) return false;
  m_target = m_loadDocument(located);
  return m_target != nullptr;
}

void CMVHyperlinkDlg::FileChanged() {
  m_target.reset();
  if (Control(link_ids::kFilePageCheck).GetCheck() == BST_CHECKED) {
    (void)Control(link_ids::kFilePageCheck).SetCheck(BST_UNCHECKED);
    for (int id : {link_ids::kFilePages, link_ids::kFileObjects, link_ids::kFileObjectLabel}) (void)Control(id).Disable();
  }
  UpdatePageCheck();
}

void CMVHyperlinkDlg::OnKindClicked(UINT id) {
  DisableAll();
  switch (id) {
    case link_ids::kAddress:
      (void)Control(link_ids::kAddressCombo).Enable();
      (void)Control(link_ids::kBrowseWeb).Enable();
      break;
    case link_ids::kFile:
      EnableFileSection();
      UpdatePageCheck();
      break;
    case link_ids::kCurrentDoc:
      for (int c : {link_ids::kDocPages, link_ids::kDocObjects, link_ids::kDocObjectLabel, link_ids::kDocPageLabel}) (void)Control(c).Enable();
      break;
    default: break;
  }
}

void CMVHyperlinkDlg::OnDocPageChosen() {
  FillHyperlinkObjectList(Combo(link_ids::kDocObjects), Combo(link_ids::kDocPages), m_document, -1);
}

void CMVHyperlinkDlg::OnFilePageChosen() {
  FillHyperlinkObjectList(Combo(link_ids::kFileObjects), Combo(link_ids::kFilePages), m_target.get(), -1);
}

void CMVHyperlinkDlg::OnFileChosen() {
  CMVComboBoxControl& files = Combo(link_ids::kFileCombo);
  const int index = files.GetCurSel();
  if (index >= 0) {
    (void)Control(link_ids::kRelative).SetCheck(files.GetItemData(index) != 0 ? BST_CHECKED : BST_UNCHECKED);
    CString text;
    files.GetLBText(index, text);
    m_filePath = text.GetString();
  }
  FileChanged();
}

void CMVHyperlinkDlg::OnFileEdited() {
  m_filePath = LinkControlText(Control(link_ids::kFileCombo));
  FileChanged();
}

void CMVHyperlinkDlg::OnRelativeClicked() {
  std::u16string folder = DocumentFolder();
  const bool relative = Control(link_ids::kRelative).GetCheck() == BST_CHECKED;
  if (folder.empty()) {
    std::u16string question = mv::LoadAppText(330);
    const std::size_t slot = question.find(u"%s");
    if (slot != std::u16string::npos) question.replace(slot, 2, m_document ? m_document->GetTitle() : u"");
    if (AppMessageBox(question, MB_YESNO | MB_ICONQUESTION) == IDYES && m_saveDocument) (void)m_saveDocument();
    folder = DocumentFolder();
    if (folder.empty()) {
      (void)Control(link_ids::kRelative).SetCheck(BST_UNCHECKED);
      return;
    }
  }
  const std::u16string path = LinkControlText(Control(link_ids::kFileCombo));
  if (relative)
    m_filePath = MakeRelativePath(path, folder);
  else
    m_filePath = IsFullPath(path) ? path : ResolveRelativePath(path, folder);
  Combo(link_ids::kFileCombo).SetWindowText(m_filePath.c_str());
}

void CMVHyperlinkDlg::OnFilePageCheckClicked() {
  const bool ticked = Control(link_ids::kFilePageCheck).GetCheck() == BST_CHECKED;
  const auto enableLists = [this](bool enable) {
    for (int id : {link_ids::kFilePages, link_ids::kFileObjects, link_ids::kFileObjectLabel})
      (void)(enable ? Control(id).Enable() : Control(id).Disable());
  };
  if (!ticked) {
    enableLists(false);
    return;
  }
  m_filePath = LinkControlText(Control(link_ids::kFileCombo));
  m_relative = Control(link_ids::kRelative).GetCheck() == BST_CHECKED ? 1 : 0;
  if (m_target) {
    enableLists(true);
    return;
  }
  if (OpenTargetDocument()) {
    enableLists(true);
    FillHyperlinkPageList(Combo(link_ids::kFilePages), m_target.get(), -1);
    FillHyperlinkObjectList(Combo(link_ids::kFileObjects), Combo(link_ids::kFilePages), m_target.get(), -1);
  } else {
    (void)Control(link_ids::kFilePageCheck).SetCheck(BST_UNCHECKED);
  }
}

void CMVHyperlinkDlg::OnBrowseWeb() { (void)ShellOpenFile(m_searchPage); }

void CMVHyperlinkDlg::OnBrowseFile() {
  const std::u16string filter = FileBrowserFilter();
  std::u16string buffer(4096, u'\0');
  std::copy_n(m_filePath.begin(), std::min(m_filePath.size(), buffer.size() - 1), buffer.begin());
  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = GetSafeHwnd();
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer.data();
  ofn.nMaxFile = static_cast<DWORD>(buffer.size());
  ofn.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
  if (!GetOpenFileNameW(&ofn)) return;
  m_filePath = buffer.c_str();
  if (Control(link_ids::kRelative).GetCheck() == BST_CHECKED) m_filePath = MakeRelativePath(m_filePath, DocumentFolder());
  Combo(link_ids::kFileCombo).SetWindowText(m_filePath.c_str());
  FileChanged();
}

void CMVHyperlinkDlg::Collect() {
  if (IsDlgButtonChecked(link_ids::kAddress) == BST_CHECKED) {
    m_kind = kAddressLink;
    m_address = LinkControlText(Control(link_ids::kAddressCombo));
    if (m_histories != nullptr) {
      const std::vector<std::u16string> known = m_histories->Addresses();
      if (std::find(known.begin(), known.end(), m_address) == known.end()) m_histories->AddAddress(m_address);
    }
  } else if (IsDlgButtonChecked(link_ids::kFile) == BST_CHECKED) {
    m_kind = kFileLink;
    m_relative = Control(link_ids::kRelative).GetCheck() == BST_CHECKED ? 1 : 0;
    m_filePath = LinkControlText(Control(link_ids::kFileCombo));
    m_pageId = m_objectId = -1;
    if (Control(link_ids::kFilePageCheck).GetCheck() == BST_CHECKED) {
      CMVComboBoxControl& pages = Combo(link_ids::kFilePages);
      if (pages.GetCurSel() >= 0) m_pageId = static_cast<std::int32_t>(pages.GetItemData(pages.GetCurSel()));
      CMVComboBoxControl& objects = Combo(link_ids::kFileObjects);
      if (objects.GetCurSel() >= 0) m_objectId = static_cast<std::int32_t>(objects.GetItemData(objects.GetCurSel()));
    }
    std::u16string located;
    if (!LocateFile(m_filePath, DocumentFolder(), m_relative != 0, located))
      (void)AppMessageBoxById(386, MB_OK | MB_ICONWARNING);
    if (m_histories != nullptr) {
      const mv::HyperlinkFileEntry entry{m_filePath, m_relative != 0};
      const std::vector<mv::HyperlinkFileEntry> known = m_histories->Files();
      if (std::find(known.begin(), known.end(), entry) == known.end()) m_histories->AddFile(entry);
    }
  } else if (IsDlgButtonChecked(link_ids::kCurrentDoc) == BST_CHECKED) {
    m_kind = kPageLink;
    CMVComboBoxControl& pages = Combo(link_ids::kDocPages);
    m_pageId = pages.GetCurSel() >= 0 ? static_cast<std::int32_t>(pages.GetItemData(pages.GetCurSel())) : -1;
    CMVComboBoxControl& objects = Combo(link_ids::kDocObjects);
    m_objectId = objects.GetCurSel() >= 0 ? static_cast<std::int32_t>(objects.GetItemData(objects.GetCurSel())) : -1;
  } else {
    m_kind = kNoLink;
  }
}

void CMVHyperlinkDlg::OnOK() {
  Collect();
  EndDialog(IDOK);
}

void CMVHyperlinkDlg::OnGoToLink() {
  Collect();
  if (m_kind == kAddressLink) {
    (void)ShellOpenFile(m_address);
    return;
  }
  m_goTo = true;
  EndDialog(IDOK);
}

void CMVHyperlinkDlg::OnDestroy() {
  m_controls.clear();
  m_target.reset();
  CMVDialog::OnDestroy();
}
