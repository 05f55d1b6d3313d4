#include "library/lib_prop_dialog.h"

#include <string_view>

#include "dialogs/app_message_box.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/shapes/paint.h"
#include "platform/afx/afx_resource.h"

namespace {

constexpr std::string_view kLibPropResource = R"(# The library properties dialog.
dialog 498 0 0 236 170
  caption "Library Properties"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  ltext "&Title:" IDC_STATIC 7 9 50 8
  edittext 1191 60 7 169 14 style WS_TABSTOP | ES_AUTOHSCROLL
  ltext "&Subject:" IDC_STATIC 7 27 50 8
  edittext 1192 60 25 169 14 style WS_TABSTOP | ES_AUTOHSCROLL
  ltext "&Author:" IDC_STATIC 7 45 50 8
  edittext 1193 60 43 169 14 style WS_TABSTOP | ES_AUTOHSCROLL
  ltext "&Company:" IDC_STATIC 7 63 50 8
  edittext 1194 60 61 169 14 style WS_TABSTOP | ES_AUTOHSCROLL
  ltext "&Description:" IDC_STATIC 7 81 50 8
  edittext 1195 60 79 169 62 style WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL
  pushbutton "?" 1399 7 149 14 14
  defpushbutton "OK" IDOK 125 149 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 179 149 50 14 style WS_TABSTOP
end

dialog 496 0 0 236 118
  caption "Library Item Properties"
  style WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER
  ltext "&Name:" IDC_STATIC 7 9 50 8
  edittext 1173 60 7 169 14 style WS_TABSTOP | ES_AUTOHSCROLL
  ltext "&Description:" IDC_STATIC 7 27 50 8
  edittext 1174 60 25 169 62 style WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL
  pushbutton "?" 1399 7 97 14 14
  defpushbutton "OK" IDOK 125 97 50 14 style WS_TABSTOP
  pushbutton "Cancel" IDCANCEL 179 97 50 14 style WS_TABSTOP
end
)";

bool RegisterLibraryDialogs() {
  static const bool registered =
      mv::RegisterResources(mv::ResourceBundle{"library property dialogs",
                                               {reinterpret_cast<const std::uint8_t*>(kLibPropResource.data()),
                                                kLibPropResource.size()},
                                               {}})
          .ok();
  // Tests reset the window system, which forgets the registered templates.
  mv::RegisterResourcesWithUser(nullptr);
  return registered;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMVLibPropDlg, CMVDialog)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMVLibPropDlg::CMVLibPropDlg(CMVLibrary* library, CWnd* parent)
    : CMVDialog(kTemplateId, parent), m_library(library) {
  if (library != nullptr)
    m_texts = {library->GetTitle(), library->GetSubject(), library->GetAuthor(), library->GetCompany(),
               library->GetDescription()};
}

CMVLibPropDlg::~CMVLibPropDlg() = default;

INT_PTR CMVLibPropDlg::DoModal() {
  if (!RegisterLibraryDialogs()) return IDCANCEL;
  return CMVDialog::DoModal();
}

BOOL CMVLibPropDlg::Create(UINT idTemplate, CWnd* parent) {
  if (!RegisterLibraryDialogs()) return FALSE;
  return CMVDialog::Create(idTemplate, parent);
}

BOOL CMVLibPropDlg::OnInitDialog() {
  const BOOL result = CMVDialog::OnInitDialog();
  for (int i = 0; i < kBoxCount; ++i) {
    m_boxes[i] = std::make_unique<CMVEditControl>(this, kFirstBoxId + i);
    m_boxes[i]->SetText(m_texts[i].c_str());
  }
  return result;
}

void CMVLibPropDlg::OnOK() {
  for (int i = 0; i < kBoxCount; ++i) {
    CString text;
    if (m_boxes[i] != nullptr) m_boxes[i]->GetText(text);
    m_texts[i] = text.Str();
  }
  if (m_library != nullptr) {
    // Only what changed goes back (letter case counts): each setter marks
    // the library modified.
    CMVLibrary& library = *m_library;
    if (m_texts[0] != library.GetTitle()) (void)library.SetTitle(m_texts[0]);
    if (m_texts[1] != library.GetSubject()) (void)library.SetSubject(m_texts[1]);
    if (m_texts[2] != library.GetAuthor()) (void)library.SetAuthor(m_texts[2]);
    if (m_texts[3] != library.GetCompany()) (void)library.SetCompany(m_texts[3]);
    if (m_texts[4] != library.GetDescription()) (void)library.SetDescription(m_texts[4]);
  }
  EndDialog(IDOK);
}

void CMVLibPropDlg::OnDestroy() {
  for (auto& box : m_boxes) box.reset();
  CMVDialog::OnDestroy();
}

BEGIN_MESSAGE_MAP(CMVLibItemDlg, CMVDialog)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMVLibItemDlg::CMVLibItemDlg(CMVMasterObject* master, CWnd* parent)
    : CMVDialog(kTemplateId, parent), m_master(master) {
  if (master != nullptr) {
    m_name = master->GetName();
    m_description = master->GetPrompt();
  }
}

CMVLibItemDlg::~CMVLibItemDlg() = default;

INT_PTR CMVLibItemDlg::DoModal() {
  if (!RegisterLibraryDialogs()) return IDCANCEL;
  return CMVDialog::DoModal();
}

BOOL CMVLibItemDlg::Create(UINT idTemplate, CWnd* parent) {
  if (!RegisterLibraryDialogs()) return FALSE;
  return CMVDialog::Create(idTemplate, parent);
}

BOOL CMVLibItemDlg::OnInitDialog() {
  CMVDialog::OnInitDialog();
  m_nameBox = std::make_unique<CMVEditControl>(this, kNameId);
  m_descriptionBox = std::make_unique<CMVEditControl>(this, kDescriptionId);
  m_nameBox->SetText(m_name.c_str());
  m_descriptionBox->SetText(m_description.c_str());
  m_nameBox->SetFocus();
  return FALSE;  // the focus is set
}

void CMVLibItemDlg::OnOK() {
  CString name, description;
  if (m_nameBox != nullptr) m_nameBox->GetText(name);
  if (m_descriptionBox != nullptr) m_descriptionBox->GetText(description);
  m_name = name.Str();
  m_description = description.Str();
  if (m_master != nullptr) {
    if (m_name != m_master->GetName()) {
      m_master->SetName(m_name);
      if (CMVPaint* shape = m_master->GetShape()) {
        const std::u16string shapeName = shape->NameCell().GetText();
        if (shapeName.empty() || shapeName == mv::LoadAppText(397)) (void)shape->SetName(nullptr, m_name);
      }
    }
    if (m_description != m_master->GetPrompt()) m_master->SetPrompt(m_description);
  }
  EndDialog(IDOK);
}

void CMVLibItemDlg::OnDestroy() {
  m_nameBox.reset();
  m_descriptionBox.reset();
  CMVDialog::OnDestroy();
}
