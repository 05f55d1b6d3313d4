// Changing the edited text: typed characters, deletion, replacement,
// clipboard transfers, typing attributes and the format commands' requests,
// each inside a document change, and the quick redraw of the changed area.
#include <algorithm>
#include <cmath>

#include "core/dc/index_decoder.h"
#include "core/dc/meta_dc.h"
#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "core/util/string_path.h"
#include "core/util/units.h"
#include "model/document/mv_document.h"
#include "model/shapes/paint.h"
#include "model/text/text_format_commands.h"
#include "model/text/text_hyperlinks.h"
#include "model/text/text_object.h"
#include "model/text/text_rtf_transfer.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "view/input/text_clipboard.h"
#include "view/input/text_edit_tracker.h"
#include "view/input/text_edit_view.h"

namespace {

constexpr char16_t kEnter = 13;
constexpr char16_t kTab = 9;
constexpr char16_t kLineFeed = 10;
constexpr char16_t kDeleteChar = 127;  // what Ctrl+Backspace types
constexpr std::uint8_t kSymbolCharset = 2;
constexpr int kSymbolCodePage = 42;
constexpr int kTyped = 0;
constexpr int kInsert = CMVText::kCmdInsertText;
constexpr int kDeleteTyped = CMVText::kCmdRemoveTyped;
constexpr int kDeleteRange = CMVText::kCmdRemoveSelection;
constexpr int kReplace = CMVText::kCmdReplace;
// The quick redraw grows the changed area past the new text's right edge,
// where a shortened line leaves glyph overhang behind.
constexpr double kRightSlackPixels = 10;

}  // namespace

// ---------------------------------------------------------------------------
// Change bracket

bool TextEditTracker::IsLocked() const { return m_text == nullptr || m_text->TextCell().IsLocked(); }

void TextEditTracker::OpenChange() {
  CMVDocument& document = m_view.GetEditDocument();
  m_outerChange = document.GetRecordingUndo() != nullptr ? 1 : 0;
  if (!m_outerChange) document.BeginChange(true);
}

void TextEditTracker::CloseChange() {
  if (mv::GetTextAutoExtendMode()) FitShapeToText();
  if (!m_outerChange) (void)m_view.GetEditDocument().EndChange(false);
}

void TextEditTracker::BeginChange() { m_view.GetEditDocument().BeginChange(true); }

void TextEditTracker::EndChange() {
  if (mv::GetTextAutoExtendMode()) FitShapeToText();
  if (m_currentCharFormat != &m_typingAttributes) {
    m_currentCharFormat = nullptr;
    m_linesValid = 0;
  }
  m_view.EndDocumentChange(true);
}

void TextEditTracker::PrepareEdit() {
  HideHighlight();
  m_text->UpdateLayout();
  m_editArea = TextArea();
  CMVTool& mapper = m_view.GetCoordinateMapper();
  mapper.m_invalid.RemoveAll();
  mapper.m_secondaryInvalid.RemoveAll();
  mapper.m_previousInvalid.RemoveAll();
  OpenChange();
}

// ---------------------------------------------------------------------------
// Typing language

bool TextEditTracker::UsesSymbolFont() const {
  if (m_currentCharFormat == nullptr) return false;
  const MV_FONTREF& font = m_currentCharFormat->GetInstalledFontRef(m_view.GetEditDocument().GetIndexDecoder());
  return font.installed != nullptr && font.installed->Covers(kSymbolCharset);
}

std::uint8_t TextEditTracker::TypingLanguage(int given) const {
  if (UsesSymbolFont()) return kSymbolCharset;
  return given >= 0 ? static_cast<std::uint8_t>(given) : mv::GetCurrentInputLanguage();
}

void TextEditTracker::ApplyTypingLanguage(std::int32_t first, std::int32_t count, int language) {
  if (count <= 0) return;
  const std::uint8_t charset = TypingLanguage(language);
  CMVCharCommand command;
  command.first = first;
  command.end = first + count;
  command.undo = m_view.GetEditDocument().GetRecordingUndo();
  if (m_currentCharFormat == &m_typingAttributes) {
    m_typingAttributes.SetLanguage(charset);
    command.type = CMVCharCommand::kFormatSet;
    command.format = &m_typingAttributes;
  } else {
    const CharFormatSet* run = m_text->GetCharacter(m_text->GetCharacterIndex(first));
    if (run == nullptr || run->GetLanguage() == charset) return;
    command.type = CMVCharCommand::kLanguage;
    command.value = charset;
  }
  m_text->ApplyCharCommand(command);
}

void TextEditTracker::LinkTypedAddresses(std::int32_t first, std::int32_t end) {
  if (!m_text->AutoLinkUrls(first, end, m_view.GetEditDocument().GetRecordingUndo())) return;
  // The link's colour and underline reach characters outside the edit.
  m_view.RefreshObject(*m_text);
}

// ---------------------------------------------------------------------------
// Edits

int TextEditTracker::TypeChar(char16_t character) {
  if ((character < 32 && character != kEnter && character != kTab) || character == kDeleteChar) return 0;
  if (IsLocked()) return 0;
  FindLinesIfStale();
  // A format command may have left the current format to be read again.
  if (m_currentCharFormat == nullptr) ReadFormats();
  if (character < 256 && UsesSymbolFont()) {
    const char byte = static_cast<char>(character);
    const std::u16string converted = MultiByteToCString(&byte, 1, kSymbolCodePage);
    if (!converted.empty()) character = converted[0];
  }
  if (!HasSelection() && mv::GetTextOverwrite() && character != kEnter && m_end.position < m_text->GetLength()) {
    ++m_end.position;
    m_linesValid = 0;
  }
  if (character == kEnter) character = kLineFeed;
  const std::int32_t start = m_start.position;
  PrepareEdit();
  CMVTextEdit edit(start, m_end.position, &character, 1, m_view.GetEditDocument().GetRecordingUndo(), kTyped,
                   nullptr, m_mergeTyping != 0, false);
  const bool applied = m_text->ReplaceRange(edit, start >= m_previousStart.position);
  if (applied) {
    m_changeFlags |= kChangedByEditor;
    ApplyTypingLanguage(start, 1, -1);
    // A separator ends the word before it, which may be an address; a word
    // is never linked while it is still being typed.
    if (character == u' ' || character == kLineFeed || character == kTab) LinkTypedAddresses(start, start);
  }
  CloseChange();
  AfterTextChange(start, applied ? 1 : 0);
  if (applied) m_mergeTyping = 1;
  return 0;
}

void TextEditTracker::DeleteRange(std::int32_t first, std::int32_t end, int kind, bool merge) {
  PrepareEdit();
  CMVTextEdit edit(first, end, nullptr, 0, m_view.GetEditDocument().GetRecordingUndo(), kind, nullptr, merge, false);
  if (m_text->ReplaceRange(edit, true)) m_changeFlags |= kChangedByEditor;
  CloseChange();
  m_linesValid = 0;
  AfterTextChange(first, 0);
}

void TextEditTracker::DeleteBackward() {
  if (IsLocked()) return;
  FindLinesIfStale();
  if (HasSelection()) {
    DeleteRange(m_start.position, m_end.position, kDeleteTyped, false);
    return;
  }
  if (m_start.position <= 0) return;
  const bool merge = m_mergeTyping != 0;
  DeleteRange(m_start.position - 1, m_start.position, kDeleteTyped, merge);
  m_mergeTyping = 1;
}

void TextEditTracker::DeleteForward() {
  if (IsLocked()) return;
  FindLinesIfStale();
  if (HasSelection()) {
    DeleteRange(m_start.position, m_end.position, kDeleteTyped, false);
    return;
  }
  if (m_start.position >= m_text->GetLength()) return;
  DeleteRange(m_start.position, m_start.position + 1, kDeleteTyped, false);
}

void TextEditTracker::DeleteSelection() {
  if (IsLocked() || !HasSelection()) return;
  DeleteRange(m_start.position, m_end.position, kDeleteRange, false);
}

void TextEditTracker::ReplaceSelection(const char16_t* characters, std::int32_t count, int language) {
  if (IsLocked() || (!HasSelection() && count <= 0)) return;
  if (m_currentCharFormat == nullptr) ReadFormats();
  const std::int32_t start = m_start.position;
  PrepareEdit();
  CMVTextEdit edit(start, m_end.position, characters, count, m_view.GetEditDocument().GetRecordingUndo(), kReplace,
                   nullptr, false, false);
  const bool applied = m_text->ReplaceRange(edit, start >= m_previousStart.position);
  if (applied) {
    m_changeFlags |= kChangedByEditor;
    ApplyTypingLanguage(start, count, language);
    LinkTypedAddresses(start, start + count);
  }
  CloseChange();
  AfterTextChange(start, applied ? count : 0);
}

void TextEditTracker::ReplaceRange(std::int32_t first, std::int32_t end, const char16_t* characters,
                                   std::int32_t count, int language) {
  if (IsLocked() || count <= 0) return;
  const std::int32_t length = m_text->GetLength();
  if (end < 0 || end > length) end = length;
  first = std::clamp(first, 0, end);
  PrepareEdit();
  CMVUndoManager* undo = m_view.GetEditDocument().GetRecordingUndo();
  const std::int32_t overlap = std::min(count, end - first);
  if (overlap > 0) {
    CMVTextEdit edit(first, first + overlap, characters, overlap, undo, kReplace, nullptr, false, false);
    (void)m_text->ReplaceRange(edit, true);
  }
  if (overlap < end - first) {
    CMVTextEdit edit(first + overlap, end, nullptr, 0, undo, kDeleteRange, nullptr, false, false);
    (void)m_text->ReplaceRange(edit, true);
  } else if (overlap < count) {
    CMVTextEdit edit(first + overlap, first + overlap, characters + overlap, count - overlap, undo, kInsert,
                     nullptr, false, false);
    if (m_text->ReplaceRange(edit, true)) ApplyTypingLanguage(first + overlap, count - overlap, language);
  }
  LinkTypedAddresses(first, first + count);
  m_changeFlags |= kChangedByEditor;
  CloseChange();
  m_linesValid = 0;
  AfterTextChange(first, count);
}

// ---------------------------------------------------------------------------
// Redraw after an edit

void TextEditTracker::AfterTextChange(std::int32_t first, std::int32_t count) {
  m_changeFlags |= kChangedByEditor;
  CMVTool& mapper = m_view.GetCoordinateMapper();
  const MVDRect oldArea = m_editArea;
  m_text->UpdateLayout();
  // A shape fitted to its text changed the page the background shows.
  const bool simple =
      !m_shapeResized && mapper.IsInvalidEmpty() && m_text->Lines().GetWrapWidth() == m_text->GetWidth();
  if (m_shapeResized) m_backgroundValid = 0;
  m_shapeResized = 0;
  const std::int32_t caret = std::clamp(first + count, 0, m_text->GetLength());
  if (!simple) {
    m_view.RefreshObject(*m_text);
    m_linesValid = 0;
    FindLinesIfStale();
    m_previousStart = m_start;
    m_previousEnd = m_end;
    m_start = m_end = m_anchor = PositionAt(caret);
    ReadFormats();
    (void)m_view.GetEditDocument().RefreshViews();
    return;
  }
  const MVDRect newArea = TextArea();
  const double padX = mapper.DeviceToDocX(1);
  const double padY = mapper.DeviceToDocY(1);
  const double slack = mapper.DeviceToDocX(kRightSlackPixels);
  auto widened = [&](MVDRect r) {
    return MVDRect{r.left - padX, r.top - padY, r.right + padX + slack, r.bottom + padY};
  };
  const MVDRect oldWide = widened(oldArea);
  const MVDRect newWide = widened(newArea);

  EnsureBackground(oldWide);
  CMVPortDC* previousDC = mapper.GetDC();
  mapper.AttachDC(&m_view.GetBackBufferDC());
  RestoreBackground(mapper, oldWide);
  PaintTextInto(mapper, nullptr);
  mapper.AttachDC(previousDC);

  m_previousStart = m_start;
  m_previousEnd = m_end;
  m_start = m_end = m_anchor = PositionAt(caret);
  m_linesValid = 1;

  const RECT a = DeviceBox(oldWide);
  const RECT b = DeviceBox(newWide);
  m_view.CopyBackBufferToWindow(RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                                     std::max(a.bottom, b.bottom)});
  ShowHighlight();
  ReadFormats();
  if (m_keepVisible) ScrollCaretIntoView();
}

void TextEditTracker::OnTextChanged() {
  if (m_text == nullptr) return;
  const std::uint32_t flags = m_text->GetTextFlags();
  if ((flags & CMVText::kStringChanged) != 0) {
    m_changeFlags |= kChangedByEditor;
  } else if ((flags & CMVText::kRunsChanged) != 0) {
    m_changeFlags |= kRunsChangedOutside;
  } else if ((flags & CMVText::kParagraphsChanged) != 0) {
    m_changeFlags |= kParagraphsChangedOutside;
  }
  const std::int32_t length = m_text->GetLength();
  m_start.position = std::min(m_start.position, length);
  m_end.position = std::min(m_end.position, length);
  m_anchor.position = std::min(m_anchor.position, length);
  m_previousStart.position = std::min(m_previousStart.position, length);
  m_previousEnd.position = std::min(m_previousEnd.position, length);
  m_currentCharFormat = nullptr;
  m_currentParaFormat = nullptr;
  m_linesValid = 0;
}

// ---------------------------------------------------------------------------
// Fitting the shape

void TextEditTracker::FitShapeToText() {
  if (m_text == nullptr) return;
  CMVPaint* owner = m_text->GetOwningPaint();
  CMVPlaceObject& shape = owner ? static_cast<CMVPlaceObject&>(*owner) : static_cast<CMVPlaceObject&>(*m_text);
  const bool widthMay = shape.CanChangeWidth();
  const bool heightMay = shape.CanChangeHeight();
  if (!widthMay && !heightMay) return;
  const std::u16string text = m_text->GetString();
  const double currentWidth = shape.GetWidth();
  const double currentHeight = shape.GetHeight();
  double width = widthMay ? m_text->GetTextWidth(text) : currentWidth;
  if (width < m_startWidth && m_startWidth <= currentWidth) width = m_startWidth;
  double height = m_text->GetTextHeight(text, width);
  if (height < m_startHeight && m_startHeight <= currentHeight) height = m_startHeight;
  if (!heightMay) height = currentHeight;
  int horizontal = 0;
  int vertical = 0;
  m_text->GetAlignmentSigns(horizontal, vertical, m_text->GetParagraph(m_text->GetParagraphIndex(m_start.position)));
  // Signs 1 left/top, -1 right/bottom, 0 centre; anchors 1 keep the near
  // side, 2 the far side, 0 the centre.
  auto anchor = [](int sign) { return sign > 0 ? 1 : sign < 0 ? 2 : 0; };
  if (shape.ResizeTo(MVDPoint{width, height}, anchor(horizontal), anchor(vertical),
                     m_view.GetEditDocument().GetRecordingUndo())) {
    m_shapeResized = 1;
    m_view.GlueFittedShapeToGuides(shape, anchor(horizontal), anchor(vertical), -1, -1, currentHeight, currentWidth);
  }
}

// ---------------------------------------------------------------------------
// Clipboard

bool TextEditTracker::Copy() {
  if (m_text == nullptr || !HasSelection()) return false;
  mv::SystemTextClipboard clipboard;
  if (!clipboard.Open(m_view.GetEditWindow())) return false;
  (void)clipboard.Writer().Empty();
  const std::int32_t first = m_start.position;
  const std::int32_t end = m_end.position;
  const bool rtf = CopyTextAsRtf(clipboard, *m_text, first, end);
  const bool unicode = CopyTextAsUnicode(clipboard, *m_text, first, end);
  const bool ansi = CopyTextAsAnsi(clipboard, *m_text, first, end);
  return rtf || unicode || ansi;
}

bool TextEditTracker::Cut() {
  if (!Copy()) return false;
  DeleteSelection();
  return true;
}

bool TextEditTracker::PasteRich(mv::ITextClipboard& clipboard) {
  if (clipboard.GetDataSize(mv::kRtfClipboardFormat) == 0) return false;
  const std::int32_t start = m_start.position;
  PrepareEdit();
  const std::int32_t inserted =
      PasteRtfIntoText(clipboard, *m_text, m_view.GetEditDocument().GetRecordingUndo(), start, m_end.position);
  if (inserted > 0) m_changeFlags |= kChangedByEditor;
  CloseChange();
  if (inserted > 0) {
    AfterTextChange(start, inserted);
  } else {
    ShowHighlight();
  }
  return inserted > 0;
}

bool TextEditTracker::PastePlain(mv::ITextClipboard& clipboard, bool unicode) {
  auto* system = dynamic_cast<mv::SystemTextClipboard*>(&clipboard);
  std::optional<std::u16string> text = unicode ? clipboard.GetUnicodeText() : clipboard.GetAnsiText();
  if (!text || text->empty()) return false;
  RemoveCarriageReturns(*text);
  if (text->empty()) return false;
  const int language = !unicode && system != nullptr ? system->GetAnsiCharset() : -1;
  ReplaceSelection(text->data(), static_cast<std::int32_t>(text->size()), language);
  return true;
}

bool TextEditTracker::Paste() {
  if (IsLocked()) return false;
  mv::SystemTextClipboard clipboard;
  if (!clipboard.Open(m_view.GetEditWindow())) return false;
  return PasteRich(clipboard) || PastePlain(clipboard, true) || PastePlain(clipboard, false);
}

bool TextEditTracker::PasteFormat(unsigned int format) {
  if (IsLocked()) return false;
  mv::SystemTextClipboard clipboard;
  if (!clipboard.Open(m_view.GetEditWindow())) return false;
  if (format == mv::RtfClipboardFormat()) return PasteRich(clipboard);
  if (format == CF_TEXT) return PastePlain(clipboard, false);
  if (format == CF_UNICODETEXT) return PastePlain(clipboard, true);
  return false;
}

// ---------------------------------------------------------------------------
// Typing attributes and format requests

void TextEditTracker::ApplyTypingRequest(const CMVCharCommand& request) {
  if (m_currentCharFormat != &m_typingAttributes) {
    if (m_currentCharFormat != nullptr) m_typingAttributes.CopyFrom(*m_currentCharFormat);
    m_typingAttributes.SetHyperlink(0);
    m_currentCharFormat = &m_typingAttributes;
  }
  CharFormatSet& f = m_typingAttributes;
  const auto byte = static_cast<std::uint8_t>(request.value);
  switch (request.type) {
    case CMVCharCommand::kStyleBits: {
      const auto mask = static_cast<std::uint8_t>(request.value & 0xFF);
      const auto bits = static_cast<std::uint8_t>((request.value >> 16) & 0xFF);
      f.SetStyle(static_cast<std::uint8_t>((bits & mask) | (f.GetStyle() & ~mask)));
      break;
    }
    case CMVCharCommand::kStyle: f.SetStyle(byte); break;
    case CMVCharCommand::kFont: f.SetFont(request.value); break;
    case CMVCharCommand::kLanguage: f.SetLanguage(byte); break;
    case CMVCharCommand::kSize: f.SetSize(static_cast<std::int16_t>(request.value)); break;
    case CMVCharCommand::kSizeStep:
      f.SetSize(static_cast<std::int16_t>(request.value >= 1 ? NextFontSize(f.GetSize()) : PrevFontSize(f.GetSize())));
      break;
    case CMVCharCommand::kColor:
      if (request.color != nullptr) f.SetColor(*request.color);
      break;
    case CMVCharCommand::kPos: f.SetPos(byte); break;
    case CMVCharCommand::kSpacing: f.SetSpacing(request.real); break;
    default: break;
  }
}

bool TextEditTracker::ApplyCharRequest(CMVCharCommand& request) {
  if (IsLocked()) return false;
  request.first = m_start.position;
  request.end = m_end.position;
  if (!HasSelection()) {
    ApplyTypingRequest(request);
    return true;
  }
  m_text->ApplyCharCommand(request);
  m_changeFlags |= kChangedByEditor;
  return true;
}

bool TextEditTracker::ApplyParaRequest(CMVParaCommand& request) {
  if (IsLocked()) return false;
  request.first = m_start.position;
  request.end = m_end.position;
  // A caret at the very start names its paragraph, not (as 0, 0 would)
  // every paragraph of the text.
  if (request.end <= 0 && m_text->GetLength() > 0) request.end = 1;
  m_text->ApplyParaCommand(request);
  m_currentParaFormat = nullptr;
  return true;
}

bool TextEditTracker::ApplyBlockRequest(CMVTextBlockCommand& request) {
  if (IsLocked()) return false;
  m_text->ApplyTextBlockFormat(request);
  return true;
}

bool TextEditTracker::ApplyTabsRequest(const CMVTabsCommand& request) {
  if (IsLocked()) return false;
  m_text->ApplyTabFormat(request, m_view.GetEditDocument().GetRecordingUndo());
  return true;
}

bool TextEditTracker::CanEditHyperlink() const { return HasSelection() || GetHyperlinkAtCaret() != 0; }

std::int32_t TextEditTracker::GetHyperlinkAtCaret() const {
  return m_text ? m_text->GetHyperlinkAt(m_start.position) : 0;
}

bool TextEditTracker::SetHyperlink(std::int32_t value, std::int32_t first, std::int32_t end) {
  if (IsLocked()) return false;
  if (first == end && m_text->GetHyperlinkRange(first, first, end) == 0) return false;
  CMVCharCommand command;
  command.type = CMVCharCommand::kHyperlink;
  command.first = first;
  command.end = end;
  command.value = value;
  command.undo = m_view.GetEditDocument().GetRecordingUndo();
  m_text->ApplyCharCommand(command);
  return true;
}
