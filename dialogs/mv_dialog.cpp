#include "dialogs/mv_dialog.h"

#include "dialogs/app_message_box.h"

namespace {

constexpr DialogHelpTopic kTopics[] = {
    {504, u"DlgMPalette.htm"},       {492, u"DlgMSnapGlueSet.htm"},   {496, u"DlgMLibItem.htm"},
    {6000, u""},                     {129, u"DlgMTmplGallery.htm"},   {551, u"DlgMImpOutlineSet.htm"},
    {147, u"DlgMPictProp.htm"},      {626, u"DlgMFlashProp.htm"},     {554, u"DlgMXMLParse.htm"},
    {553, u"DlgMEditUser.htm"},      {494, u"DlgMGridSet.htm"},       {555, u"DlgMLogin.htm"},
    {557, u"DlgMHTMLProp.htm"},      {500, u"DlgMBasicGotoLine.htm"}, {550, u"DlgMExpOutlineSet.htm"},
    {18904, u"DlgMReorderPage.htm"}, {521, u"DlgMPageProp.htm"},      {522, u"DlgMGotoPage.htm"},
    {489, u"DlgMDefStyles.htm"},     {491, u"DlgMPasteSpec.htm"},     {504, u"DlgMPalette.htm"},
    {498, u"DlgMLibProp.htm"},       {496, u"DlgMLibItem.htm"},       {461, u"DlgMHyperlink.htm"},
    {556, u"DlgMHTMLProp.htm"},      {552, u"DlgMFlowFormSet.htm"},   {482, u"DlgMViewSect.htm"},
    {492, u"DlgMSnapGlueSet.htm"},   {485, u"DlgMInsTablSect.htm"},   {502, u"DlgMDefCustProp.htm"},
    {501, u"DlgMCustProp.htm"},      {489, u"DlgMDefStyles.htm"},     {18910, u"DlgMColor.htm"},
    {528, u"DlgMPref.htm"},          {529, u"DlgMPref.htm"},          {18906, u"DlgMPref.htm"},
    {18907, u"DlgMPref.htm"},        {18908, u"DlgMPref.htm"},        {530, u"DlgMPref.htm"},
    {486, u"DlgMObjProp.htm"},       {490, u"DlgMObjProp.htm"},       {487, u"DlgMObjProp.htm"},
    {488, u"DlgMObjProp.htm"},       {493, u"DlgMObjProp.htm"},       {18900, u"DlgMTextProp.htm"},
    {18901, u"DlgMTextProp.htm"},    {18902, u"DlgMTextProp.htm"},    {505, u"DlgMTextProp.htm"},
    {112, u"DlgMDocProp.htm"},       {110, u"DlgMDocProp.htm"},       {114, u"DlgMDocProp.htm"},
    {115, u"DlgMDocProp.htm"},       {18903, u"DlgMDocProp.htm"},     {523, u"DlgMDocProp.htm"},
    {427, u"DlgMFindRepl.htm"},
};

}  // namespace

std::span<const DialogHelpTopic> DialogHelpTopicTable() { return kTopics; }

const DialogHelpTopic* FindDialogHelpTopic(int id) {
  for (const DialogHelpTopic& row : DialogHelpTopicTable())
    if (row.id == id) return &row;
  return nullptr;
}

void CMVHelpShow::ShowContextHelp() {
  const int id = GetHelpId();
  if (id == -1) return;
  if (const DialogHelpTopic* row = FindDialogHelpTopic(id)) OpenHelpTopic(*row);
}

void CMVHelpShow::OpenHelpTopic(const DialogHelpTopic& row) { OpenHelpManual(row.topic); }

IMPLEMENT_DYNAMIC(CMVDialog, CDialog)

BEGIN_MESSAGE_MAP(CMVDialog, CDialog)
  ON_WM_HELPINFO()
  ON_WM_DESTROY()
  ON_BN_CLICKED(kHelpButtonId, OnHelpButton)
END_MESSAGE_MAP()

CMVDialog::CMVDialog(UINT idTemplate, CWnd* parent)
    : CDialog(idTemplate, parent), CMVHelpShow(static_cast<int>(idTemplate)) {}

CMVDialog::~CMVDialog() = default;

BOOL CMVDialog::OnInitDialog() {
  const BOOL result = CDialog::OnInitDialog();
  if (HWND control = ::GetDlgItem(m_hWnd, kHelpButtonId)) {
    auto button = std::make_unique<mv::HelpButton>();
    if (button->SubclassWindow(control)) m_helpButton = std::move(button);
  }
  return result;
}

BOOL CMVDialog::DestroyWindow() {
  if (m_helpButton) {
    m_helpButton->UnsubclassWindow();
    m_helpButton.reset();
  }
  return CDialog::DestroyWindow();
}

BOOL CMVDialog::OnHelpInfo(HELPINFO*) {
  ShowContextHelp();
  return TRUE;
}

void CMVDialog::OnDestroy() {
  if (m_helpButton) {
    m_helpButton->UnsubclassWindow();
    m_helpButton.reset();
  }
  CDialog::OnDestroy();
}
