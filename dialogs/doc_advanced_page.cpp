// The Advanced tab: connector routing values (written with the sheet) and
// the document's access list (changed at once: protection and users are
// not undone by Cancel). Passwords go straight to the access list, which
// keeps only salted hashes; the page never shows or keeps one.
#include <algorithm>
#include <cmath>

#include "core/util/units.h"
#include "dialogs/app_message_box.h"
#include "dialogs/doc_props_pages.h"
#include "dialogs/login_dialog.h"
#include "model/document/mv_document.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls.h"
#include "platform/controls/message_box.h"

namespace {

constexpr int kUnlimitedText = 451;
constexpr int kDeleteUserText = 552;
constexpr int kMismatchText = 537;
constexpr int kMinLegs = 3;
constexpr int kMaxJump = 99;
constexpr int kSpinTop = 32767;
constexpr int kNameChars = 32;

std::u16string ControlText(const CMVControl& control) {
  CString text;
  control.GetText(text);
  return text.GetString();
}

// Wipes a password held in a text before the text goes.
void Wipe(std::u16string& text) {
  std::fill(text.begin(), text.end(), u'\0');
  text.clear();
}

}  // namespace

BEGIN_MESSAGE_MAP(CDocAdvancedPage, CDocPropPage)
  ON_CONTROL(EN_CHANGE, kMaxLegsEditId, OnLegsChanged)
  ON_CONTROL(EN_KILLFOCUS, kMaxLegsEditId, OnLegsLeft)
  ON_CONTROL(EN_CHANGE, kMinDistanceEditId, OnDistanceChanged)
  ON_CONTROL(EN_KILLFOCUS, kMinDistanceEditId, OnDistanceLeft)
  ON_CONTROL(EN_CHANGE, kJumpSizeEditId, OnJumpChanged)
  ON_CONTROL(EN_KILLFOCUS, kJumpSizeEditId, OnJumpLeft)
  ON_NOTIFY(UDN_DELTAPOS, kMaxLegsSpinId, OnSpin)
  ON_NOTIFY(UDN_DELTAPOS, kMinDistanceSpinId, OnSpin)
  ON_NOTIFY(UDN_DELTAPOS, kJumpSizeSpinId, OnSpin)
  ON_CONTROL_RANGE(BN_CLICKED, kPassThroughId, kGoAroundId, OnCrossing)
  ON_BN_CLICKED(kProtectId, OnProtect)
  ON_NOTIFY(LVN_ITEMCHANGED, kUserListId, OnUserClicked)
  ON_BN_CLICKED(kAddUserId, OnAddUser)
  ON_BN_CLICKED(kEditUserId, OnEditUser)
  ON_BN_CLICKED(kDeleteUserId, OnDeleteUser)
  ON_BN_CLICKED(kHtmlPropertiesId, OnHtmlProperties)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDocAdvancedPage::~CDocAdvancedPage() = default;

BOOL CDocAdvancedPage::OnInitDialog() {
  const BOOL result = CDocPropPage::OnInitDialog();
  m_legs = std::make_unique<CMVEditControl>(this, kMaxLegsEditId);
  m_distance = std::make_unique<CMVEditControl>(this, kMinDistanceEditId);
  m_jump = std::make_unique<CMVEditControl>(this, kJumpSizeEditId);
  m_legsSpin = std::make_unique<CMVSpinButtonControl>(this, kMaxLegsSpinId);
  m_distanceSpin = std::make_unique<CMVSpinButtonControl>(this, kMinDistanceSpinId);
  m_jumpSpin = std::make_unique<CMVSpinButtonControl>(this, kJumpSizeSpinId);
  m_passThrough = std::make_unique<CMVButtonControl>(this, kPassThroughId);
  m_goAround = std::make_unique<CMVButtonControl>(this, kGoAroundId);
  m_protect = std::make_unique<CMVButtonControl>(this, kProtectId);
  m_add = std::make_unique<CMVButtonControl>(this, kAddUserId);
  m_edit = std::make_unique<CMVButtonControl>(this, kEditUserId);
  m_delete = std::make_unique<CMVButtonControl>(this, kDeleteUserId);
  m_users = std::make_unique<CMVListControl>(this, kUserListId);
  if (!Sheet().GetHooks().htmlProperties) ::EnableWindow(::GetDlgItem(m_hWnd, kHtmlPropertiesId), FALSE);

  CMVDocument& document = Document();
  m_maxLegs = document.GetMaxNumOfLegs();
  m_minDistance = document.GetMinDistToShapes();
  m_jumpSize = document.GetLineJumpSize();
  m_routeAround = document.GetRouteAroundDefault();
  m_goAround->SetCheck(m_routeAround ? BST_CHECKED : BST_UNCHECKED);
  m_passThrough->SetCheck(m_routeAround ? BST_UNCHECKED : BST_CHECKED);
  m_legsSpin->SetRange(2, kSpinTop);
  m_distanceSpin->SetRange(0, kSpinTop);
  m_jumpSpin->SetRange(0, kMaxJump);
  m_legsSpin->SetBuddy(m_legs->GetControlWindow());
  m_distanceSpin->SetBuddy(m_distance->GetControlWindow());
  m_jumpSpin->SetBuddy(m_jump->GetControlWindow());
  if (m_maxLegs == 0) m_legsSpin->SetPos(2);
  else m_legsSpin->SetPos(m_maxLegs);
  m_distanceSpin->SetPos(static_cast<int>(m_minDistance));
  m_jumpSpin->SetPos(static_cast<int>(m_jumpSize));
  ShowValues();

  RECT client{};
  if (HWND list = m_users->GetListCtrl()) ::GetClientRect(list, &client);
  LVCOLUMNW column{};
  column.mask = LVCF_WIDTH | LVCF_FMT;
  column.fmt = LVCFMT_LEFT;
  column.cx = std::max<int>(0, client.right - client.left - 4);
  (void)m_users->InsertColumn(0, column);
  std::vector<MVAccessUserRecord> users;
  if (ListUsers(document.GetAccessList(), &users) == kAccessOk)
    for (const MVAccessUserRecord& user : users) InsertUserAtTop(user.GetUser());
  ShowProtection();
  m_changed = 0;
  m_initialised = true;
  return result;
}

void CDocAdvancedPage::ShowValues() {
  m_updating = true;
  m_legs->SetText(m_maxLegs == 0 ? mv::LoadAppText(kUnlimitedText).c_str()
                                 : mv::Utf8ToUtf16(std::to_string(m_maxLegs)).c_str());
  const int unit = Document().GetMeasurementUnit();
  m_distance->SetText(FormatMeasure(std::max(0.0, m_minDistance), unit, true).c_str());
  m_jump->SetText(FormatMeasure(std::max(0.0, m_jumpSize), unit, true).c_str());
  m_updating = false;
}

double CDocAdvancedPage::ParseLength(CMVEditControl& edit) const {
  return ParseMeasure(ControlText(edit), Document().GetMeasurementUnit());
}

void CDocAdvancedPage::OnLegsChanged() {
  if (m_updating || !m_initialised) return;
  const int value = static_cast<int>(std::clamp<std::int64_t>(mv::LeadingInteger(ControlText(*m_legs)), 0, kSpinTop));
  if (value == m_maxLegs) return;
  m_maxLegs = value;
  m_legsSpin->SetPos(value);
  m_changed |= kLegsChanged;
}

void CDocAdvancedPage::OnLegsLeft() {
  if (!m_initialised) return;
  const int value = static_cast<int>(std::clamp<std::int64_t>(mv::LeadingInteger(ControlText(*m_legs)), 0, kSpinTop));
  const int kept = value < kMinLegs ? 0 : value;
  if (kept != m_maxLegs) m_changed |= kLegsChanged;
  m_maxLegs = kept;
  ShowValues();
}

void CDocAdvancedPage::OnDistanceChanged() {
  if (m_updating || !m_initialised) return;
  const double value = ParseLength(*m_distance);
  if (value == m_minDistance) return;
  m_minDistance = value;
  m_distanceSpin->SetPos(static_cast<int>(value));
  m_changed |= kDistanceChanged;
}

void CDocAdvancedPage::OnDistanceLeft() {
  if (!m_initialised) return;
  m_minDistance = std::max(0.0, ParseLength(*m_distance));
  ShowValues();
}

void CDocAdvancedPage::OnJumpChanged() {
  if (m_updating || !m_initialised) return;
  const double value = std::min<double>(ParseLength(*m_jump), kMaxJump);
  if (value == m_jumpSize) return;
  m_jumpSize = value;
  m_jumpSpin->SetPos(static_cast<int>(value));
  m_changed |= kJumpChanged;
}

void CDocAdvancedPage::OnJumpLeft() {
  if (!m_initialised) return;
  m_jumpSize = std::clamp<double>(ParseLength(*m_jump), 0, kMaxJump);
  ShowValues();
}

void CDocAdvancedPage::OnSpin(NMHDR* header, LRESULT* result) {
  const auto* spin = reinterpret_cast<const NMUPDOWN*>(header);
  const int value = spin->iPos + spin->iDelta;
  switch (header->idFrom) {
    case kMaxLegsSpinId:
      m_changed |= kLegsChanged;
      m_maxLegs = value < kMinLegs ? 0 : value;
      m_legs->SetFocus();
      break;
    case kMinDistanceSpinId:
      m_changed |= kDistanceChanged;
      m_minDistance = std::max(0, value);
      m_distance->SetFocus();
      break;
    default:
      m_changed |= kJumpChanged;
      m_jumpSize = std::clamp(value, 0, kMaxJump);
      m_jump->SetFocus();
      break;
  }
  ShowValues();
  *result = 0;  // the spin moves
}

void CDocAdvancedPage::OnCrossing(UINT id) {
  m_routeAround = id == kGoAroundId;
  m_changed |= kCrossingChanged;
}

void CDocAdvancedPage::Commit() {
  CMVDocument& document = Document();
  CMVUndoManager* undo = document.GetRecordingUndo();
  if (m_changed & kLegsChanged) document.SetMaxNumOfLegs(m_maxLegs, undo);
  if (m_changed & kDistanceChanged) document.SetMinDistToShapes(m_minDistance, undo);
  if (m_changed & kCrossingChanged) document.SetRouteAroundDefault(m_routeAround, undo);
  if (m_changed & kJumpChanged) document.SetLineJumpSize(m_jumpSize, undo);
  m_changed = 0;
}

void CDocAdvancedPage::OnProtect() {
  Document().GetAccessList().SetProtection(m_protect->GetCheck() == BST_CHECKED ? 1 : 0);
  ShowProtection();
}

void CDocAdvancedPage::ShowProtection() {
  const bool on = Document().GetAccessList().IsProtected() ||
                  (Document().GetAccessList().GetProtection() != 0 && m_protect->GetCheck() == BST_CHECKED);
  m_protect->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
  (void)(on ? m_add->Enable() : m_add->Disable());
  (void)(on ? m_users->Enable() : m_users->Disable());
  UpdateUserButtons();
}

void CDocAdvancedPage::UpdateUserButtons() {
  const bool selected = m_protect->GetCheck() == BST_CHECKED && m_users->GetFirstSelected() >= 0;
  (void)(selected ? m_edit->Enable() : m_edit->Disable());
  (void)(selected ? m_delete->Enable() : m_delete->Disable());
}

void CDocAdvancedPage::OnUserClicked(NMHDR*, LRESULT* result) {
  UpdateUserButtons();
  *result = 0;
}

void CDocAdvancedPage::InsertUserAtTop(const std::u16string& name) {
  std::u16string text = name;
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = 0;
  item.pszText = text.data();
  (void)m_users->InsertItem(item);
}

std::u16string CDocAdvancedPage::SelectedUser() const {
  const int index = m_users->GetFirstSelected();
  if (index < 0) return {};
  char16_t buffer[kNameChars + 1] = {};
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = index;
  item.pszText = buffer;
  item.cchTextMax = kNameChars;
  if (!m_users->GetItem(&item)) return {};
  return std::u16string(buffer).substr(0, MVAccessUserRecord::kMaxUnits);
}

void CDocAdvancedPage::OnAddUser() {
  CMVSAEditUsrDlg dialog(this);
  if (dialog.DoModal() == IDOK) {
    const int result = AddUser(Document().GetAccessList(), dialog.m_user, dialog.m_password);
    if (result != kAccessOk) (void)ShowAccessError(result);
    else InsertUserAtTop(dialog.m_user);
  }
  UpdateUserButtons();
}

void CDocAdvancedPage::OnEditUser() {
  const int index = m_users->GetFirstSelected();
  if (index < 0) return;
  const std::u16string old = SelectedUser();
  CMVSAEditUsrDlg dialog(this);
  dialog.m_user = old;
  if (dialog.DoModal() == IDOK) {
    const int result = ChangeUser(Document().GetAccessList(), old, u"", dialog.m_user, dialog.m_password);
    if (result != kAccessOk) {
      (void)ShowAccessError(result);
    } else {
      std::u16string text = dialog.m_user;
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = index;
      item.pszText = text.data();
      (void)m_users->SetItem(item);
    }
  }
  UpdateUserButtons();
}

void CDocAdvancedPage::OnDeleteUser() {
  const int index = m_users->GetFirstSelected();
  if (index < 0) return;
  if (AppMessageBoxById(kDeleteUserText, MB_YESNO | MB_ICONQUESTION) == IDYES) {
    const int result = DeleteUser(Document().GetAccessList(), SelectedUser(), u"");
    if (result != kAccessOk) (void)ShowAccessError(result);
    else (void)m_users->DeleteItem(index);
  }
  UpdateUserButtons();
}

void CDocAdvancedPage::OnHtmlProperties() {
  if (const auto& open = Sheet().GetHooks().htmlProperties) open();
}

void CDocAdvancedPage::OnDestroy() {
  m_legs.reset();
  m_distance.reset();
  m_jump.reset();
  m_legsSpin.reset();
  m_distanceSpin.reset();
  m_jumpSpin.reset();
  m_passThrough.reset();
  m_goAround.reset();
  m_protect.reset();
  m_add.reset();
  m_edit.reset();
  m_delete.reset();
  m_users.reset();
  CDocPropPage::OnDestroy();
}

// ---- the edit-user dialog ----

BEGIN_MESSAGE_MAP(CMVSAEditUsrDlg, CMVDialog)
  ON_CONTROL(EN_CHANGE, kEditUserNameId, OnUserChanged)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMVSAEditUsrDlg::CMVSAEditUsrDlg(CWnd* parent) : CMVDialog(kEditUserTemplateId, parent) {}

CMVSAEditUsrDlg::~CMVSAEditUsrDlg() { Wipe(m_password); }

BOOL CMVSAEditUsrDlg::OnInitDialog() {
  const BOOL result = CMVDialog::OnInitDialog();
  m_userEdit = std::make_unique<CMVEditControl>(this, kEditUserNameId);
  m_passwordEdit = std::make_unique<CMVEditControl>(this, kEditUserPasswordId);
  m_confirmEdit = std::make_unique<CMVEditControl>(this, kEditUserConfirmId);
  m_ok = std::make_unique<CMVButtonControl>(this, IDOK);
  for (CMVEditControl* edit : {m_userEdit.get(), m_passwordEdit.get(), m_confirmEdit.get()})
    edit->LimitText(static_cast<int>(MVAccessUserRecord::kMaxUnits));
  m_userEdit->SetText(m_user.c_str());
  OnUserChanged();
  return result;
}

void CMVSAEditUsrDlg::OnUserChanged() {
  if (!m_userEdit || !m_ok) return;
  (void)(ControlText(*m_userEdit).empty() ? m_ok->Disable() : m_ok->Enable());
}

void CMVSAEditUsrDlg::OnOK() {
  std::u16string user = ControlText(*m_userEdit), password = ControlText(*m_passwordEdit),
                 confirm = ControlText(*m_confirmEdit);
  if (user.empty()) return;
  // A user without a password would let anyone in under that name.
  if (password.empty()) {
    (void)ShowAccessError(kAccessInvalidInput);
    m_passwordEdit->SetFocus();
    return;
  }
  if (password != confirm) {
    Wipe(password);
    Wipe(confirm);
    AppMessageBoxById(kMismatchText, MB_OK | MB_ICONWARNING);
    m_confirmEdit->SetText(u"");
    m_confirmEdit->SetFocus();
    return;
  }
  Wipe(confirm);
  m_user = user.substr(0, MVAccessUserRecord::kMaxUnits);
  Wipe(m_password);
  m_password = password.substr(0, MVAccessUserRecord::kMaxUnits);
  Wipe(password);
  // The typed passwords leave the window before it goes.
  m_passwordEdit->SetText(u"");
  m_confirmEdit->SetText(u"");
  EndDialog(IDOK);
}

void CMVSAEditUsrDlg::OnDestroy() {
  m_userEdit.reset();
  m_passwordEdit.reset();
  m_confirmEdit.reset();
  m_ok.reset();
  CMVDialog::OnDestroy();
}
