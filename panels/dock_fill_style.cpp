#include "panels/dock_fill_style.h"

#include "dialogs/app_message_box.h"
#include "dialogs/texture_dialog.h"
#include "docwindows/mavel_doc.h"
#include "panels/dock_form_factory.h"
#include "panels/look_form_commands.h"
#include "panels/style_form_support.h"
#include "platform/controls/controls.h"

using namespace mv::lookform;

namespace {
constexpr int kFillFormMoreColors = 321, kFillFormNoColor = 578, kFillFormNoFill = 579, kFillFormNoShadow = 580;
constexpr UINT kFillFormEntryHeight = 14;
// The shadow pattern and its colour are kept but not offered.
constexpr int kFillFormHiddenItems[] = {2630, 2631, 2655, 2654, 2656, 2651, 2653};
}  // namespace

BEGIN_MESSAGE_MAP(CDockFillStyle, CDlgForm)
  ON_CONTROL(CBN_SELCHANGE, kFillPattern, OnFillPatternChosen)
  ON_CONTROL(CBN_SELCHANGE, kShadowPattern, OnShadowPatternChosen)
  ON_CONTROL_RANGE(CBN_SELCHANGE, kFillPatColor, kFillColor, OnColorChosen)
  ON_CONTROL_RANGE(CBN_SELCHANGE, kShadowColor, kShadowPatColor, OnColorChosen)
  ON_MESSAGE(kColourSelEndOk, OnButtonColor)
  ON_MESSAGE(kColourSelDefault, OnButtonNoColor)
  ON_MESSAGE(WM_MEASUREITEM, OnMeasureItem)
  ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgForm* CDockFillStyle::CloneInto(CWnd* parent) {
  auto* form = new CDockFillStyle(m_formId, parent);
  if (!form->CreateForm(parent, m_formId)) {
    delete form;
    return nullptr;
  }
  return form;
}

BOOL CDockFillStyle::OnInitDialog() {
  if (m_initialised) return TRUE;
  const BOOL result = CDlgForm::OnInitDialog();
  for (CFillPatComboBox* box : {&m_fillPatternBox, &m_shadowPatternBox}) {
    (void)box->Bind(this, box == &m_fillPatternBox ? kFillPattern : kShadowPattern, CFillPatComboBox::kFillItemCount);
    box->SetPattern(box == &m_fillPatternBox ? m_fillPattern : m_shadowPattern);
  }
  (void)m_patColorBox.Bind(this, kFillPatColor);
  BindFillColorBox();
  (void)m_shadowColorBox.Bind(this, kShadowColor);
  (void)m_shadowPatColorBox.Bind(this, kShadowPatColor);
  m_patColorBox.SetColor(m_patColor);
  m_shadowColorBox.SetColor(m_shadowColor);
  m_shadowPatColorBox.SetColor(m_shadowPatColor);
  RecolourPatterns();
  const struct {
    CWinColorButton* button;
    UINT id;
    int noColorText;
  } buttons[] = {{&m_patColorButton, kPatColorButton, kFillFormNoColor},
                 {&m_fillColorButton, kFillColorButton, kFillFormNoFill},
                 {&m_shadowColorButton, kShadowColorButton, kFillFormNoShadow}};
  for (const auto& b : buttons) {
    (void)b.button->SubclassDlgItem(b.id, this);
    b.button->SetCustomText(mv::LoadAppText(kFillFormMoreColors));
    b.button->SetDefaultText(mv::LoadAppText(b.noColorText));
    const ButtonSlot slot = SlotOf(b.id);
    mv::styleform::ShowInButton(*b.button, *slot.value, m_document);
  }
  for (int id : kFillFormHiddenItems) ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
  return result;
}

void CDockFillStyle::OnDestroy() {
  for (CWnd* box : {static_cast<CWnd*>(&m_patColorBox), static_cast<CWnd*>(&m_fillColorBox),
                    static_cast<CWnd*>(&m_shadowColorBox), static_cast<CWnd*>(&m_shadowPatColorBox),
                    static_cast<CWnd*>(&m_fillPatternBox), static_cast<CWnd*>(&m_shadowPatternBox)})
    if (box->GetSafeHwnd() != nullptr) (void)box->Detach();
  CDlgForm::OnDestroy();
}

void CDockFillStyle::UpdateControls() {
  if (!m_hWnd) return;
  CDlgFromCmdUI ui(this);
  ui.m_nID = mv::forms::kFill;
  if (!ui.RunUpdate()) SetControlValue(static_cast<int>(mv::forms::kFill), nullptr);
  RunUpdates({kFillPatColor, kFillColor, kFillPattern, kShadowPatColor, kShadowColor, kShadowPattern});
}

CDockFillStyle::ButtonSlot CDockFillStyle::SlotOf(UINT id) {
  switch (id) {
    case kPatColorButton:
    case kFillPatColor: return {kFillPatColor, &m_patColorBox, &m_patColorButton, &m_patColor};
    case kFillColorButton:
    case kFillColor: return {kFillColor, &m_fillColorBox, &m_fillColorButton, &m_fillColor};
    case kShadowColorButton:
    case kShadowColor: return {kShadowColor, &m_shadowColorBox, &m_shadowColorButton, &m_shadowColor};
    default: return {kShadowPatColor, &m_shadowPatColorBox, nullptr, &m_shadowPatColor};
  }
}

void CDockFillStyle::RecolourPatterns() {
  m_fillPatternBox.SetColors(m_patColor.GetCode(), m_fillColor.GetCode());
  m_shadowPatternBox.SetColors(m_shadowPatColor.GetCode(), m_shadowColor.GetCode());
  for (CWnd* list : {static_cast<CWnd*>(&m_fillPatternBox), static_cast<CWnd*>(&m_shadowPatternBox)})
    if (list->GetSafeHwnd() != nullptr) ::InvalidateRect(list->GetSafeHwnd(), nullptr, TRUE);
}

void CDockFillStyle::SetControlValue(int controlId, const void* value) {
  if (!m_hWnd) return;
  if (controlId == static_cast<int>(mv::forms::kFill)) {
    ShowDocument(const_cast<CMavelDoc*>(static_cast<const CMavelDoc*>(value)));
    return;
  }
  if (value == nullptr) return;
  switch (controlId) {
    case kFillPatColor:
    case kFillColor:
    case kShadowColor:
    case kShadowPatColor: {
      const auto& color = *static_cast<const MV_COLOR_WA*>(value);
      const ButtonSlot slot = SlotOf(static_cast<UINT>(controlId));
      if (mv::styleform::SameColor(color, *slot.value)) return;
      *slot.value = color;
      slot.box->SetColor(color);
      RecolourPatterns();
      if (slot.button != nullptr) mv::styleform::ShowInButton(*slot.button, color, m_document);
      return;
    }
    case kFillPattern:
    case kShadowPattern: {
      const auto pattern = *static_cast<const std::int32_t*>(value);
      std::int32_t& stored = controlId == kFillPattern ? m_fillPattern : m_shadowPattern;
      if (pattern == stored) return;
      stored = pattern;
      CFillPatComboBox& box = controlId == kFillPattern ? m_fillPatternBox : m_shadowPatternBox;
      box.SetPattern(pattern);
      ::InvalidateRect(box.GetSafeHwnd(), nullptr, TRUE);
      return;
    }
    default: return;
  }
}

void CDockFillStyle::SendPattern(UINT id, CFillPatComboBox& box, int pattern) {
  box.SetPattern(pattern);
  const std::int32_t sent = pattern;
  mv::SendCommandWithData(id, &sent);
}

void CDockFillStyle::SendButtonColor(UINT id) {
  const ButtonSlot slot = SlotOf(id);
  // The button holds the colour the user chose; the list adds its flags.
  *slot.value = slot.button != nullptr ? mv::styleform::ButtonColor(*slot.button, slot.box->GetColor().GetFlags())
                                       : slot.box->GetColor();
  RecolourPatterns();
  const MV_COLOR_WA sent = *slot.value;
  mv::SendCommandWithData(slot.id, &sent);
}

void CDockFillStyle::OnFillPatternChosen() {
  if (const int pattern = m_fillPatternBox.GetPattern(); pattern >= 0)
    SendPattern(kFillPattern, m_fillPatternBox, pattern);
}

void CDockFillStyle::OnShadowPatternChosen() {
  if (const int pattern = m_shadowPatternBox.GetPattern(); pattern >= 0)
    SendPattern(kShadowPattern, m_shadowPatternBox, pattern);
}

void CDockFillStyle::ShowDocument(CMavelDoc* document) {
  if (document == m_document) return;
  // Another document: its palette paints every entry anew.
  m_document = document;
  if (!m_hWnd) return;
  BindFillColorBox();
  ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CDockFillStyle::OnDocumentGoing(CMavelDoc& document) {
  // The fill colour list holds the document's tables too.
  if (m_document == &document) ShowDocument(nullptr);
}

void CDockFillStyle::BindFillColorBox() {
  // The texture entry registers its choice in the document's tables, so
  // the list follows the document.
  if (m_fillColorBox.GetSafeHwnd() != nullptr) (void)m_fillColorBox.Detach();
  CIndexDecoder* tables = m_document != nullptr ? &m_document->GetModel().GetIndexDecoder() : nullptr;
  (void)m_fillColorBox.Bind(this, kFillColor, tables);
  m_fillColorBox.SetColor(m_fillColor);
}

void CDockFillStyle::OnTextureChosen() {
  const std::uint32_t code =
      m_document != nullptr ? mv::RunTextureGallery(this, m_document->GetModel().GetIndexDecoder()) : 0;
  if (code == 0) {
    // Cancelled: the list shows the fill colour again and nothing is sent.
    m_fillColorBox.SetColor(m_fillColor);
    return;
  }
  // A texture has no RGB value: it is sent as it is, with the fill's alpha.
  m_fillColor = MV_COLOR_WA(code, m_fillColor.GetTransparency(), m_fillColor.GetFlags());
  m_fillColorBox.SetColor(m_fillColor);
  RecolourPatterns();
  const MV_COLOR_WA sent = m_fillColor;
  mv::SendCommandWithData(kFillColor, &sent);
}

void CDockFillStyle::OnColorChosen(UINT id) {
  if (id == kFillColor &&
      ::SendMessageW(m_fillColorBox.GetSafeHwnd(), CB_GETCURSEL, 0, 0) == CCommonColorComboBox::kTextureEntry) {
    OnTextureChosen();
    return;
  }
  if (id == kShadowPatColor) m_shadowPatColorBox.OnUserSelection();
  SendButtonColor(id);
}

LRESULT CDockFillStyle::OnButtonColor(WPARAM, LPARAM buttonId) {
  const auto id = static_cast<UINT>(buttonId);
  // A colour for a fill or shadow that is not drawn makes it solid first.
  if (id == kFillColorButton && m_fillPatternBox.GetPattern() == 0) SendPattern(kFillPattern, m_fillPatternBox, 1);
  if (id == kShadowColorButton && m_shadowPatternBox.GetPattern() == 0)
    SendPattern(kShadowPattern, m_shadowPatternBox, 1);
  if (id == kPatColorButton || id == kFillColorButton || id == kShadowColorButton) SendButtonColor(id);
  return 0;
}

LRESULT CDockFillStyle::OnButtonNoColor(WPARAM, LPARAM buttonId) {
  const auto id = static_cast<UINT>(buttonId);
  switch (id) {
    // No pattern colour: the fill is solid in its fill colour.
    case kPatColorButton: SendPattern(kFillPattern, m_fillPatternBox, 1); break;
    case kFillColorButton: SendPattern(kFillPattern, m_fillPatternBox, 0); break;
    case kShadowColorButton: SendPattern(kShadowPattern, m_shadowPatternBox, 0); break;
    default: return 0;
  }
  SendButtonColor(id);
  return 0;
}

LRESULT CDockFillStyle::OnMeasureItem(WPARAM, LPARAM lParam) {
  auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
  if (item == nullptr) return FALSE;
  item->itemHeight = kFillFormEntryHeight;
  return TRUE;
}

LRESULT CDockFillStyle::OnDrawItem(WPARAM, LPARAM lParam) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (item == nullptr) return FALSE;
  switch (item->CtlID) {
    case kPatColorButton: m_patColorButton.DrawItem(*item); return TRUE;
    case kFillColorButton: m_fillColorButton.DrawItem(*item); return TRUE;
    case kShadowColorButton: m_shadowColorButton.DrawItem(*item); return TRUE;
    default: break;
  }
  const CIndexDecoder* tables = mv::styleform::TablesOf(m_document);
  // Without a document's palette the entries stay blank.
  if (tables == nullptr) return TRUE;
  switch (item->CtlID) {
    case kFillPatColor: m_patColorBox.DrawItem(*item, tables); return TRUE;
    case kFillColor: m_fillColorBox.DrawItem(*item, tables); return TRUE;
    case kShadowColor: m_shadowColorBox.DrawItem(*item, tables); return TRUE;
    case kShadowPatColor: m_shadowPatColorBox.DrawItem(*item, tables); return TRUE;
    case kFillPattern: m_fillPatternBox.DrawItem(*item, tables); return TRUE;
    case kShadowPattern: m_shadowPatternBox.DrawItem(*item, tables); return TRUE;
    default: return FALSE;
  }
}
