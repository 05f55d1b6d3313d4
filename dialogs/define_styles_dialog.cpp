#include "dialogs/define_styles_dialog.h"

#include <algorithm>
#include <new>

#include "dialogs/app_message_box.h"
#include "dialogs/fill_page.h"
#include "dialogs/line_page.h"
#include "dialogs/object_prop_sheet.h"
#include "dialogs/style_combo_boxes.h"
#include "dialogs/text_block_page.h"
#include "dialogs/text_dialog_sheet.h"
#include "dialogs/text_font_page.h"
#include "dialogs/text_paragraph_page.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_style.h"
#include "model/shapes/draw_paint.h"
#include "model/text/char_format_set.h"
#include "model/text/text_object.h"
#include "platform/controls/message_box.h"

namespace style_ids = mv::styles_ids;

namespace {

constexpr int kTextPropertiesText = 253;
constexpr int kNotEnoughMemoryText = 254;
constexpr int kTextPreviewText = 326;
constexpr int kNewStyleText = 377;
constexpr int kAddText = 378;
constexpr int kChangeText = 379;
constexpr int kNameExistsText = 380;
constexpr int kEnterNameText = 381;
constexpr int kApplyChangesText = 382;
constexpr char16_t kNoStyleText[] = u"No Style";
constexpr int kNameLimit = 256;

// The include bit of check box 1000 + i, and the change button of that group.
constexpr std::uint8_t kIncludeBits[7] = {CMVStyle::kLine,      CMVStyle::kLineEnds,  CMVStyle::kFill,
                                          CMVStyle::kShadow,    CMVStyle::kCharacter, CMVStyle::kParagraph,
                                          CMVStyle::kTextBlock};
constexpr int kChangeIds[7] = {style_ids::kChangeLine, style_ids::kChangeLineEnds,  style_ids::kChangeFill,     style_ids::kChangeShadow,
                               style_ids::kChangeText, style_ids::kChangeParagraph, style_ids::kChangeTextBlock};
constexpr std::uint8_t kTextGroups = CMVStyle::kCharacter | CMVStyle::kParagraph | CMVStyle::kTextBlock;

std::u16string StylesControlText(const CMVControl& control) {
  CString text;
  control.GetText(text);
  return text.GetString();
}

// The application text with its one %s replaced by `argument`.
std::u16string WithArgument(std::u16string text, const std::u16string& argument) {
  const std::size_t at = text.find(u"%s");
  if (at != std::u16string::npos) text.replace(at, 2, argument);
  return text;
}

void SetStyleLong(CMVStyle& style, int number, std::int32_t value) {
  if (CMVLinkProperty* cell = style.GetCell(number)) cell->SetLong(value);
}
void SetStyleColor(CMVStyle& style, int number, const MV_COLOR& value) {
  if (CMVLinkProperty* cell = style.GetCell(number)) cell->SetColor(MV_COLOR(value.GetCode()));
}
void SetStyleAlpha(CMVStyle& style, int number, const MV_COLOR& value) {
  if (CMVLinkProperty* cell = style.GetCell(number)) cell->SetByte(value.GetTransparency());
}

// Writes the look's values of `groups` into the style (which must include
// them for GetCell to answer).
void PutLook(CMVStyle& style, const ShapeLook& look, std::uint8_t groups) {
  if (groups & CMVStyle::kLine) {
    SetStyleLong(style, 210, look.linePattern);
    SetStyleLong(style, 211, look.lineWeight);
    SetStyleColor(style, 212, look.lineColor);
    SetStyleAlpha(style, 243, look.lineColor);
  }
  if (groups & CMVStyle::kLineEnds) {
    SetStyleLong(style, 213, look.lineBegin);
    SetStyleLong(style, 214, look.lineEnd);
    SetStyleLong(style, 215, look.lineEndsSize);
  }
  if (groups & CMVStyle::kFill) {
    SetStyleLong(style, 216, look.fillPattern);
    SetStyleColor(style, 217, look.fillPatColor);
    SetStyleColor(style, 218, look.fillColor);
    SetStyleAlpha(style, 244, look.fillPatColor);
    SetStyleAlpha(style, 245, look.fillColor);
  }
  if (groups & CMVStyle::kShadow) {
    SetStyleLong(style, 219, look.shadowPattern);
    SetStyleColor(style, 220, look.shadowPatColor);
    SetStyleColor(style, 221, look.shadowColor);
  }
}

void PutCharacter(CMVStyle& style, const CharFormatSet& format) {
  CMVStyle::CharacterCells& c = style.character;
  c.font.SetInt(format.GetFont());
  c.size.SetShort(format.GetSize());
  c.color.SetColor(format.GetColor());
  c.style.SetByte(format.GetStyle());
  c.position.SetByte(format.GetPos());
  c.language.SetByte(format.GetLanguage());
  c.spacing.SetShort(static_cast<std::int16_t>(format.GetSpacing()));
  c.alpha.SetByte(format.GetAlpha());
}

}  // namespace

// ---------------------------------------------------------------------------
// The style name dialog

CMVStyleNameDlg::CMVStyleNameDlg(CWnd* parent, std::u16string name)
    : CMVDialog(kStyleNameTemplateId, parent), m_name(std::move(name)) {}

BOOL CMVStyleNameDlg::OnInitDialog() {
  const BOOL result = CMVDialog::OnInitDialog();
  m_edit = std::make_unique<CMVEditControl>(this, style_ids::kNameEdit);
  m_edit->LimitText(kNameLimit);
  m_edit->SetText(m_name.c_str());
  m_edit->SetSel(0, -1);
  return result;
}

void CMVStyleNameDlg::OnOK() {
  const std::u16string typed = StylesControlText(*m_edit);
  if (typed.empty()) {
    (void)AppMessageBoxById(kEnterNameText, MB_OK | MB_ICONASTERISK);
    m_edit->SetFocus();
    return;
  }
  m_name = typed;
  CMVDialog::OnOK();
}

// ---------------------------------------------------------------------------
// The define styles dialog

BEGIN_MESSAGE_MAP(CMVDefineStylesDlg, CMVDialog)
  ON_WM_DESTROY()
  ON_CONTROL_RANGE(BN_CLICKED, style_ids::kFirstInclude, style_ids::kLastInclude, OnIncludeClicked)
  ON_CONTROL_RANGE(BN_CLICKED, style_ids::kChangeTextBlock, style_ids::kChangeLine, OnChangeClicked)
  ON_CONTROL(CBN_SELCHANGE, style_ids::kStyle, OnStyleChosen)
  ON_CONTROL(CBN_SELCHANGE, style_ids::kBasedOn, OnBasedOnChosen)
  ON_BN_CLICKED(style_ids::kAddChange, OnAddOrChange)
  ON_BN_CLICKED(style_ids::kDelete, OnDelete)
  ON_BN_CLICKED(style_ids::kRename, OnRename)
  ON_BN_CLICKED(style_ids::kApply, OnApply)
  ON_MESSAGE(WM_DRAWITEM, OnDrawItem)
END_MESSAGE_MAP()

CMVDefineStylesDlg::CMVDefineStylesDlg(CMVDocument& document, CWnd* parent, CMVPaint* first)
    : CMVDialog(kDefineStylesTemplateId, parent),
      m_document(document),
      m_source(SourceObjectOf(first)),
      m_working(std::make_unique<CMVStyle>(&document)) {}

CMVDefineStylesDlg::~CMVDefineStylesDlg() = default;

CMVPaint* CMVDefineStylesDlg::SourceObjectOf(CMVPaint* first) {
  CMVPaint* object = first;
  while (object != nullptr && dynamic_cast<CMVDrawPaint*>(object) == nullptr) {
    auto* group = dynamic_cast<CMVGroup*>(object);
    object = group != nullptr ? group->GetPaintAt(0) : nullptr;
  }
  return object;
}

ShapeLook CMVDefineStylesDlg::LookOfStyle(const CMVStyle& style) {
  ShapeLook look;
  const auto value = [&](int number) {
    const CMVLinkProperty* cell = style.GetCell(number);
    return cell != nullptr ? cell->GetLong() : 0;
  };
  const auto color = [&](int number, int alphaNumber) {
    const CMVLinkProperty* cell = style.GetCell(number);
    const CMVLinkProperty* alpha = style.GetCell(alphaNumber);
    return cell != nullptr ? MV_COLOR_WA(cell->GetColor().GetCode(), alpha ? alpha->GetByte() : 0) : MV_COLOR_WA();
  };
  look.linePattern = value(210);
  look.lineWeight = value(211);
  look.lineColor = color(212, 243);
  look.lineBegin = value(213);
  look.lineEnd = value(214);
  look.lineEndsSize = style.GetCell(215) != nullptr ? value(215) : 2;
  look.fillPattern = value(216);
  look.fillPatColor = color(217, 244);
  look.fillColor = color(218, 245);
  look.shadowPattern = value(219);
  look.shadowPatColor = color(220, 0);
  look.shadowColor = color(221, 0);
  return look;
}

BOOL CMVDefineStylesDlg::OnInitDialog() {
  const BOOL result = CMVDialog::OnInitDialog();
  try {
    m_styleList = std::make_unique<CMVComboBoxControl>(this, style_ids::kStyle);
    m_basedOnList = std::make_unique<CMVComboBoxControl>(this, style_ids::kBasedOn);
    m_addChange = std::make_unique<CMVButtonControl>(this, style_ids::kAddChange);
    m_delete = std::make_unique<CMVButtonControl>(this, style_ids::kDelete);
    m_rename = std::make_unique<CMVButtonControl>(this, style_ids::kRename);
    m_apply = std::make_unique<CMVButtonControl>(this, style_ids::kApply);
    for (int i = 0; i < 7; ++i) {
      m_includes[static_cast<std::size_t>(i)] = std::make_unique<CMVButtonControl>(this, style_ids::kFirstInclude + i);
      m_changes[static_cast<std::size_t>(i)] = std::make_unique<CMVButtonControl>(this, kChangeIds[i]);
    }
    m_preview = std::make_unique<CMVStaticControl>(this, style_ids::kPreview);
  } catch (const std::bad_alloc&) {
    (void)AppMessageBoxById(kNotEnoughMemoryText, MB_OK | MB_ICONEXCLAMATION);
    EndDialog(IDCANCEL);
    return FALSE;
  }
  m_keyCount = m_document.GetStyleCount();
  FillLists();
  LoadWorkingStyle();
  SetButtons();
  SetCheckBoxes();
  return result;
}

void CMVDefineStylesDlg::OnDestroy() {
  m_styleList.reset();
  m_basedOnList.reset();
  m_addChange.reset();
  m_delete.reset();
  m_rename.reset();
  m_apply.reset();
  for (auto& control : m_includes) control.reset();
  for (auto& control : m_changes) control.reset();
  m_preview.reset();
  CMVDialog::OnDestroy();
}

CMVStyle* CMVDefineStylesDlg::LookUp(int key) const {
  if (auto it = m_pending.find(key); it != m_pending.end()) return it->second.get();
  if (key < 0 || std::find(m_deleted.begin(), m_deleted.end(), key) != m_deleted.end()) return nullptr;
  return m_document.GetStyleAt(key);
}

int CMVDefineStylesDlg::SelectedKey(const CMVComboBoxControl& list) const {
  const int selection = list.GetCurSel();
  return selection < 0 ? -1 : static_cast<int>(static_cast<std::intptr_t>(list.GetItemData(selection)));
}

void CMVDefineStylesDlg::SelectKey(CMVComboBoxControl& list, int key) {
  for (int i = 0; i < list.GetCount(); ++i) {
    if (static_cast<int>(static_cast<std::intptr_t>(list.GetItemData(i))) == key) {
      list.SetCurSel(i);
      return;
    }
  }
}

void CMVDefineStylesDlg::FillLists() {
  m_styleList->ResetContent();
  m_basedOnList->ResetContent();
  const auto add = [](CMVComboBoxControl& list, const std::u16string& text, int key) {
    const int index = list.AddString(text.c_str());
    if (index >= 0) list.SetItemData(index, static_cast<DWORD_PTR>(static_cast<std::intptr_t>(key)));
  };
  add(*m_styleList, mv::LoadAppText(kNewStyleText), -1);
  if (m_currentKey == -1) {
    CMVText* text = m_source != nullptr ? m_source->GetTextBlockIfAny() : nullptr;
    if (text == nullptr || text->GetLength() == 0)
      m_working->SetIncludes(static_cast<std::uint8_t>(m_working->GetIncludes() & ~kTextGroups));
  }
  add(*m_basedOnList, kNoStyleText, -1);
  for (int key = 0; key < m_keyCount; ++key) {
    const CMVStyle* style = LookUp(key);
    if (style == nullptr) continue;
    add(*m_styleList, style->GetName(), key);
    add(*m_basedOnList, style->GetName(), key);
  }
  // The lists sort themselves: select by key once every entry is in.
  SelectKey(*m_styleList, m_currentKey);
  SelectKey(*m_basedOnList, m_basedOnKey);
}

void CMVDefineStylesDlg::LoadWorkingStyle() {
  m_shownKey = SelectedKey(*m_styleList);
  if (m_shownKey >= 0) {
    if (const CMVStyle* style = LookUp(m_shownKey)) m_working->CopyFrom(*style);
    return;
  }
  const CMVStyle* base = LookUp(SelectedKey(*m_basedOnList));
  if (base != nullptr) {
    m_working->CopyFrom(*base);
    m_working->SetName({});
  }
  const std::uint8_t includes = m_working->GetIncludes();
  const std::uint8_t missing = base != nullptr ? static_cast<std::uint8_t>(CMVStyle::kAll & ~base->GetIncludes())
                                               : CMVStyle::kAll;
  // The groups are written with every group included, then the flags return.
  m_working->SetIncludes(CMVStyle::kAll);
  SeedGroups(missing);
  m_working->SetIncludes(includes);
}

void CMVDefineStylesDlg::SeedGroups(std::uint8_t groups) {
  ShapeLook look = mv::LookOf(nullptr, &m_document);
  if (m_source != nullptr) {
    // Corner rounding does not belong to a style: a shape without it still
    // gives its look.
    ShapeLook own = look;
    const bool whole = mv::ReadShapeLook(*m_source, own);
    const bool colours = m_source->GetLineColor() && m_source->GetFillColor() && m_source->GetFillPatColor() &&
                         m_source->GetShadowColor() && m_source->GetShadowPatColor();
    const bool patterns = own.linePattern != -2 && own.lineWeight != -2 && own.fillPattern != -2 &&
                          own.shadowPattern != -2;
    if (whole || (colours && patterns)) look = own;
  }
  // Line ends come from the source only when it has them.
  if (m_source == nullptr || m_source->GetLineBegin() < 0 || m_source->GetLineEnd() < 0) {
    look.lineBegin = m_document.LookDefaults().lineBegin;
    look.lineEnd = m_document.LookDefaults().lineEnd;
    look.lineEndsSize = ShapeLook{}.lineEndsSize;
  }
  PutLook(*m_working, look, groups);

  CMVText* text = m_source != nullptr ? m_source->GetTextBlockIfAny() : nullptr;
  const CharFormatSet* character = text != nullptr ? text->GetCharacter(0) : m_document.GetDefaultCharFormat();
  const CMVParaProps* paragraph = text != nullptr ? text->GetParagraph(0) : m_document.GetDefaultParaFormat();
  const CMVTextBlockProps* block = text != nullptr ? &text->TextBlock() : m_document.GetDefaultTextBlock();
  if ((groups & CMVStyle::kCharacter) && character != nullptr) PutCharacter(*m_working, *character);
  if ((groups & CMVStyle::kParagraph) && paragraph != nullptr) m_working->paragraph.CopyFrom(*paragraph);
  if ((groups & CMVStyle::kTextBlock) && block != nullptr) m_working->textBlock.CopyFrom(*block);
}

void CMVDefineStylesDlg::SetButtons() {
  const bool newStyle = m_shownKey < 0;
  m_addChange->SetText(mv::LoadAppText(newStyle ? kAddText : kChangeText).c_str());
  if (newStyle || m_modified) {
    (void)m_addChange->Enable();
  } else {
    (void)m_addChange->Disable();
  }
  for (CMVButtonControl* button : {m_delete.get(), m_rename.get()}) {
    if (newStyle) {
      (void)button->Disable();
    } else {
      (void)button->Enable();
    }
  }
  if (newStyle) {
    (void)m_basedOnList->Enable();
  } else {
    (void)m_basedOnList->Disable();
  }
  if (!m_pending.empty() || !m_deleted.empty()) {
    (void)m_apply->Enable();
  } else {
    (void)m_apply->Disable();
  }
}

void CMVDefineStylesDlg::SetCheckBoxes() {
  const std::uint8_t includes = m_working->GetIncludes();
  for (std::size_t i = 0; i < 7; ++i) {
    const bool on = (includes & kIncludeBits[i]) != 0;
    (void)m_includes[i]->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
    if (on) {
      (void)m_changes[i]->Enable();
    } else {
      (void)m_changes[i]->Disable();
    }
  }
  m_preview->Invalidate();
}

void CMVDefineStylesDlg::OnIncludeClicked(UINT id) {
  const std::uint8_t bit = kIncludeBits[id - style_ids::kFirstInclude];
  std::uint8_t includes = m_working->GetIncludes();
  if (m_includes[id - style_ids::kFirstInclude]->GetCheck() == BST_CHECKED) {
    includes |= bit;
  } else {
    includes &= static_cast<std::uint8_t>(~bit);
  }
  m_working->SetIncludes(includes);
  m_modified = true;
  SetButtons();
  SetCheckBoxes();
}

void CMVDefineStylesDlg::OnBasedOnChosen() {
  m_basedOnKey = SelectedKey(*m_basedOnList);
  m_modified = true;
  LoadWorkingStyle();
  SetButtons();
  SetCheckBoxes();
}

void CMVDefineStylesDlg::OnStyleChosen() {
  const int chosen = SelectedKey(*m_styleList);
  if (chosen != m_shownKey && m_modified && m_shownKey >= 0) {
    switch (AppMessageBoxById(kApplyChangesText, MB_YESNOCANCEL | MB_ICONQUESTION)) {
      case IDYES: StorePending(m_shownKey); break;
      case IDNO: break;
      default:
        SelectKey(*m_styleList, m_shownKey);
        return;
    }
  }
  m_currentKey = chosen;
  m_modified = false;
  LoadWorkingStyle();
  SetButtons();
  SetCheckBoxes();
}

void CMVDefineStylesDlg::StorePending(int key) { m_pending[key] = std::make_unique<CMVStyle>(*m_working); }

bool CMVDefineStylesDlg::NameIsTaken(const std::u16string& name) const {
  return m_styleList->FindStringExact(-1, name.c_str()) != CB_ERR;
}

std::u16string CMVDefineStylesDlg::AskNewName(std::u16string name) {
  for (;;) {
    CMVStyleNameDlg dialog(this, name);
    if (dialog.DoModal() != IDOK) return {};
    name = dialog.GetName();
    if (!NameIsTaken(name)) return name;
    (void)AppMessageBox(WithArgument(mv::LoadAppText(kNameExistsText), name), MB_OK | MB_ICONEXCLAMATION);
  }
}

void CMVDefineStylesDlg::OnAddOrChange() {
  if (m_shownKey >= 0) {
    StorePending(m_shownKey);
  } else if (const std::u16string name = AskNewName({}); !name.empty()) {
    m_working->SetName(name);
    const int key = m_keyCount++;
    StorePending(key);
    m_currentKey = key;
    FillLists();
    LoadWorkingStyle();
  }
  m_modified = false;
  SetButtons();
  SetCheckBoxes();
}

void CMVDefineStylesDlg::OnRename() {
  if (m_shownKey < 0) return;
  const std::u16string old = m_styleList->GetLBText(m_styleList->GetCurSel());
  m_working->SetName(old);
  std::u16string name = old;
  for (;;) {
    CMVStyleNameDlg dialog(this, name);
    if (dialog.DoModal() != IDOK || dialog.GetName() == old) return;
    name = dialog.GetName();
    if (!NameIsTaken(name)) break;
    (void)AppMessageBox(WithArgument(mv::LoadAppText(kNameExistsText), name), MB_OK | MB_ICONEXCLAMATION);
  }
  m_working->SetName(name);
  StorePending(m_shownKey);
  m_currentKey = m_shownKey;
  m_basedOnKey = SelectedKey(*m_basedOnList);
  FillLists();
  m_modified = false;
  SetButtons();
  SetCheckBoxes();
}

void CMVDefineStylesDlg::OnDelete() {
  if (m_shownKey < 0) return;
  m_pending.erase(m_shownKey);
  m_deleted.push_back(m_shownKey);
  m_currentKey = m_basedOnKey = -1;
  m_modified = false;
  FillLists();
  LoadWorkingStyle();
  SetButtons();
  SetCheckBoxes();
}

void CMVDefineStylesDlg::Commit() {
  const int count = m_document.GetStyleCount();
  m_document.BeginChange(true);
  CMVUndoManager* undo = m_document.GetRecordingUndo();
  // The deleted styles are taken by identity: a new style may carry the
  // name of one that goes.
  std::vector<const CMVStyle*> doomed;
  for (int key : m_deleted) {
    if (key >= 0 && key < count) doomed.push_back(m_document.GetStyleAt(key));
  }
  for (auto& [key, copy] : m_pending) {
    if (key < count) (void)m_document.ReplaceStyle(key, *copy, undo);
  }
  for (auto& [key, copy] : m_pending) {
    if (key >= count) (void)m_document.AddStyle(std::move(copy), undo);
  }
  for (const CMVStyle* style : doomed) {
    const auto& list = m_document.GetStyles();
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& s) { return s.get() == style; });
    if (it != list.end()) (void)m_document.DeleteStyle(static_cast<int>(it - list.begin()), undo);
  }
  m_pending.clear();
  m_deleted.clear();
  (void)m_document.EndChange(true);
}

void CMVDefineStylesDlg::OnOK() {
  Commit();
  CMVDialog::OnOK();
}

void CMVDefineStylesDlg::OnApply() {
  Commit();
  m_keyCount = m_document.GetStyleCount();
  m_currentKey = m_basedOnKey = -1;
  m_modified = false;
  FillLists();
  LoadWorkingStyle();
  SetButtons();
  SetCheckBoxes();
}

void CMVDefineStylesDlg::OnChangeClicked(UINT id) {
  switch (static_cast<int>(id)) {
    case style_ids::kChangeLine:
    case style_ids::kChangeLineEnds: EditLook(false); break;
    case style_ids::kChangeFill:
    case style_ids::kChangeShadow: EditLook(true); break;
    case style_ids::kChangeText: EditText(0); break;
    case style_ids::kChangeParagraph: EditText(1); break;
    case style_ids::kChangeTextBlock: EditText(2); break;
    default: break;
  }
}

void CMVDefineStylesDlg::EditLook(bool fillPage) {
  const std::uint8_t includes = m_working->GetIncludes();
  const int lineMode = ((includes & CMVStyle::kLine) ? CMVLinePage::kLineGroup : 0) |
                       ((includes & CMVStyle::kLineEnds) ? CMVLinePage::kEndsGroup : 0);
  const int fillMode = ((includes & CMVStyle::kFill) ? CMVFillPage::kFillGroup : 0) |
                       ((includes & CMVStyle::kShadow) ? CMVFillPage::kShadowGroup : 0);
  if (lineMode == 0 && fillMode == 0) return;
  // One nibble per page; 8 leaves the page out.
  const std::uint32_t flags = static_cast<std::uint32_t>(lineMode != 0 ? lineMode : 8) |
                              static_cast<std::uint32_t>(fillMode != 0 ? fillMode : 8) << 4 | 0x88800u;
  const std::u16string caption = mv::LoadAppText(static_cast<int>(kShapePropertiesCaption));
  CMVObjectPropDlgSheet sheet(caption.c_str(), this,
                              fillPage ? CMVObjectPropDlgSheet::kFillPageIndex : CMVObjectPropDlgSheet::kLinePageIndex,
                              flags);
  sheet.RemoveApplyButton();
  const ShapeLook look = LookOfStyle(*m_working);
  if (sheet.LinePage() != nullptr) sheet.LinePage()->FillLook(&m_document, look);
  if (sheet.FillPage() != nullptr) sheet.FillPage()->FillLook(&m_document, look);
  if (sheet.DoModal() == IDOK) {
    if (sheet.LinePage() != nullptr) PutLook(*m_working, sheet.LinePage()->GetValues(), includes & 0x03);
    if (sheet.FillPage() != nullptr) PutLook(*m_working, sheet.FillPage()->GetValues(), includes & 0x0C);
    m_modified = true;
    SetButtons();
  }
  m_preview->Invalidate();
}

void CMVDefineStylesDlg::EditText(int page) {
  const std::uint8_t includes = m_working->GetIncludes();
  const bool present[3] = {(includes & CMVStyle::kCharacter) != 0, (includes & CMVStyle::kParagraph) != 0,
                           (includes & CMVStyle::kTextBlock) != 0};
  std::uint32_t pages = 0;
  UINT start = 0;
  for (int i = 0; i < 3; ++i) {
    if (!present[i]) continue;
    pages |= 1u << i;  // font, paragraph, text block
    if (i < page) ++start;
  }
  if (pages == 0) return;
  const std::u16string caption = mv::LoadAppText(kTextPropertiesText);
  CMVTextDlgSheet sheet(caption.c_str(), this, present[page] ? start : 0, pages);
  sheet.RemoveApplyButton();
  CMVStyle::CharacterCells& c = m_working->character;
  CharFormatSet format;
  format.SetFont(c.font.GetInt());
  format.SetSize(c.size.GetShort());
  format.SetColor(c.color.GetColor());
  format.SetStyle(c.style.GetByte());
  format.SetPos(c.position.GetByte());
  format.SetLanguage(c.language.GetByte());
  format.SetSpacing(c.spacing.GetShort());
  format.SetAlpha(c.alpha.GetByte());
  if (CMVFontPage* font = sheet.FontPage()) font->SetFormat(format, CharFormatSet::kMaskAll, &m_document);
  if (CMVParagraphPage* paragraph = sheet.ParagraphPage())
    paragraph->SetFormat(m_working->paragraph, CharFormatSet::kMaskAll, &m_document);
  if (CMVTextBlockPage* block = sheet.TextBlockPage()) block->SetFormat(m_working->textBlock, &m_document);
  if (sheet.DoModal() == IDOK) {
    // Only what the user changed goes back: the pages show rounded values.
    if (const CMVFontPage* font = sheet.FontPage()) {
      const CMVFontPage::Values& v = font->GetValues();
      const std::uint32_t changed = font->ChangedMask();
      const auto styleMask = static_cast<std::uint8_t>(changed & (CMVFontPage::kBold | CMVFontPage::kItalic |
                                                                  CMVFontPage::kUnderline | CMVFontPage::kStrikeout));
      const auto bits = static_cast<std::uint8_t>((v.bold == 1 ? 1 : 0) | (v.italic == 1 ? 2 : 0) |
                                                  (v.underline == 1 ? 4 : 0) | (v.strikeout == 1 ? 8 : 0));
      c.style.SetByte(static_cast<std::uint8_t>((c.style.GetByte() & ~styleMask) | (bits & styleMask)));
      if ((changed & CMVFontPage::kFont) && v.font >= 0) c.font.SetInt(v.font);
      if ((changed & CMVFontPage::kLanguage) && v.language >= 0) c.language.SetByte(static_cast<std::uint8_t>(v.language));
      if ((changed & CMVFontPage::kSize) && v.size > 0) c.size.SetShort(static_cast<std::int16_t>(v.size));
      if (changed & CMVFontPage::kColor) {
        c.color.SetColor(MV_COLOR(v.color.GetCode()));
        c.alpha.SetByte(v.color.GetTransparency());
      }
      if (changed & CMVFontPage::kPosition) c.position.SetByte(v.superscript == 1 ? 1 : v.subscript == 1 ? 2 : 0);
      if (changed & CMVFontPage::kSpacing) c.spacing.SetShort(static_cast<std::int16_t>(v.spacing));
    }
    if (const CMVParagraphPage* paragraph = sheet.ParagraphPage()) {
      const CMVParagraphPage::Values& v = paragraph->GetValues();
      const std::uint32_t changed = paragraph->ChangedMask();
      CMVParaProps& p = m_working->paragraph;
      if ((changed & CMVParagraphPage::kAlign) && v.alignment >= 0)
        p.horizontalAlign.SetByte(static_cast<std::uint8_t>(v.alignment));
      if (changed & CMVParagraphPage::kFirstIndent) p.firstIndent.SetDouble(v.firstIndent);
      if (changed & CMVParagraphPage::kLeftIndent) p.leftIndent.SetDouble(v.leftIndent);
      if (changed & CMVParagraphPage::kRightIndent) p.rightIndent.SetDouble(v.rightIndent);
      if (changed & CMVParagraphPage::kBefore) p.spaceBefore.SetDouble(v.before);
      if (changed & CMVParagraphPage::kAfter) p.spaceAfter.SetDouble(v.after);
      if (changed & CMVParagraphPage::kLineSpacing) p.lineSpacing.SetDouble(v.lineSpacing);
    }
    if (const CMVTextBlockPage* block = sheet.TextBlockPage()) {
      const CMVTextBlockPage::Values& v = block->GetValues();
      const std::uint32_t changed = block->ChangedMask();
      CMVTextBlockProps& b = m_working->textBlock;
      if ((changed & CMVTextBlockPage::kVerticalAlign) && v.verticalAlign >= 0)
        b.verticalAlign.SetByte(static_cast<std::uint8_t>(v.verticalAlign));
      if (changed & CMVTextBlockPage::kLeftMargin) b.leftMargin.SetDouble(v.leftMargin);
      if (changed & CMVTextBlockPage::kRightMargin) b.rightMargin.SetDouble(v.rightMargin);
      if (changed & CMVTextBlockPage::kTopMargin) b.topMargin.SetDouble(v.topMargin);
      if (changed & CMVTextBlockPage::kBottomMargin) b.bottomMargin.SetDouble(v.bottomMargin);
      if (changed & (CMVTextBlockPage::kBackground | CMVTextBlockPage::kTransparency))
        b.background.SetColor(MV_COLOR(block->BackgroundCode()));
    }
    m_modified = true;
    SetButtons();
  }
  m_preview->Invalidate();
}

LRESULT CMVDefineStylesDlg::OnDrawItem(WPARAM wParam, LPARAM lParam) {
  const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
  if (static_cast<int>(wParam) != style_ids::kPreview || item == nullptr || m_working == nullptr) return FALSE;
  PaintPreview(*item);
  return TRUE;
}

void CMVDefineStylesDlg::PaintPreview(const DRAWITEMSTRUCT& item) const {
  const RECT& box = item.rcItem;
  ::FillRect(item.hDC, &box, ::GetSysColorBrush(COLOR_WINDOW));
  const ShapeLook look = LookOfStyle(*m_working);
  const MV_COLOR_STORAGE* palette = m_document.GetIndexDecoder().GetPalette();
  const auto rgb = [&](const MV_COLOR& color, COLORREF otherwise) {
    const COLORREF value = color.GetRGB(palette);
    return value == kNoDeviceColor ? otherwise : value;
  };
  const int w5 = (box.right - box.left) / 5, h10 = (box.bottom - box.top) / 10;
  // A rectangle in the upper part shows fill, shadow, line and text.
  const RECT shape{box.left + w5, box.top + h10, box.right - w5, box.top + 4 * h10};
  const int offset = std::max(2, h10 / 4);
  const RECT shadow{shape.left + offset, shape.top + offset, shape.right + offset, shape.bottom + offset};
  mv::PaintFillPattern(item.hDC, shadow, look.shadowPattern, rgb(look.shadowPatColor, RGB(0, 0, 0)),
                       rgb(look.shadowColor, RGB(128, 128, 128)));
  mv::PaintFillPattern(item.hDC, shape, look.fillPattern, rgb(look.fillPatColor, RGB(0, 0, 0)),
                       rgb(look.fillColor, RGB(255, 255, 255)));
  const COLORREF lineColor = rgb(look.lineColor, RGB(0, 0, 0));
  HPEN pen = look.linePattern > 0
                 ? mv::CreateLinePatternPen(look.linePattern, mv::StyleWeightPixels(look.lineWeight), lineColor)
                 : nullptr;
  if (pen != nullptr) {
    HGDIOBJ oldPen = ::SelectObject(item.hDC, pen);
    HGDIOBJ oldBrush = ::SelectObject(item.hDC, ::GetStockObject(NULL_BRUSH));
    ::Rectangle(item.hDC, shape.left, shape.top, shape.right, shape.bottom);
    ::SelectObject(item.hDC, oldBrush);
    ::SelectObject(item.hDC, oldPen);
  }
  if ((m_working->GetIncludes() & kTextGroups) != 0) {
    const std::u16string text = mv::LoadAppText(kTextPreviewText);
    RECT inside = shape;
    const int oldMode = ::SetBkMode(item.hDC, TRANSPARENT);
    const COLORREF oldColor = ::SetTextColor(item.hDC, rgb(m_working->character.color.GetColor(), RGB(0, 0, 0)));
    // Wrapped within the rectangle and centred in its height.
    RECT measured = inside;
    ::DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &measured,
                DT_CENTER | DT_WORDBREAK | DT_CALCRECT);
    const int spare = (inside.bottom - inside.top) - (measured.bottom - measured.top);
    if (spare > 0) inside.top += spare / 2;
    ::DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &inside, DT_CENTER | DT_WORDBREAK);
    ::SetTextColor(item.hDC, oldColor);
    ::SetBkMode(item.hDC, oldMode);
  }
  // A polyline in the lower part shows the line pattern and both ends.
  const POINT points[4] = {{box.left + w5, box.top + 6 * h10},
                           {box.left + w5 * 5 / 2, box.top + 6 * h10},
                           {box.left + w5 * 5 / 2, box.top + 9 * h10},
                           {box.left + 4 * w5, box.top + 9 * h10}};
  if (pen != nullptr) {
    HGDIOBJ oldPen = ::SelectObject(item.hDC, pen);
    ::Polyline(item.hDC, points, 4);
    ::SelectObject(item.hDC, oldPen);
    ::DeleteObject(pen);
    mv::PaintArrowhead(item.hDC, points[0], points[0].x - points[1].x, 0, look.lineBegin, look.lineEndsSize, lineColor);
    mv::PaintArrowhead(item.hDC, points[3], points[3].x - points[2].x, 0, look.lineEnd, look.lineEndsSize, lineColor);
  }
}
