// RTF and plain-text transfer of shape text through the RTF converter.
#include "model/text/text_rtf_transfer.h"

#include <algorithm>
#include <vector>

#include "core/dc/index_decoder.h"
#include "core/mv_color.h"
#include "core/util/string_path.h"
#include "model/text/rtf_converter.h"
#include "model/text/text_document.h"
#include "model/text/text_object.h"

namespace {

// Style bits and positions of a run against RTF effects, both directions.
struct EffectPair {
  std::uint8_t style;
  int effect;
};
constexpr EffectPair kEffects[] = {
    {CharFormatSet::kBold, RTF_BOLD},           {CharFormatSet::kItalic, RTF_ITALIC},
    {CharFormatSet::kUnderline, RTF_UNDERLINE}, {CharFormatSet::kStrikeOut, RTF_STRIKE},
    {CharFormatSet::kOutline, RTF_OUTLINE},     {CharFormatSet::kShadow, RTF_SHADOW},
};
constexpr std::uint8_t kPosSuperscript = 1;
constexpr std::uint8_t kPosSubscript = 2;

const CIndexDecoder* DecoderOf(CMVText& text) {
  const mv::ITextDocument* doc = text.GetTextDocument();
  return doc ? doc->GetTextIndexDecoder() : nullptr;
}

// A decoder without fonts, for texts outside a document: its lookups give
// the empty font entry and its palette the default colours.
const CIndexDecoder& EmptyDecoder() {
  static const CIndexDecoder decoder;
  return decoder;
}

std::string ToAnsi(const std::u16string& text) {
  std::string bytes;
  char buffer[8];
  for (char16_t ch : text) {
    const int n = WideCharToBytes(ch, buffer, sizeof buffer, mv::GetAnsiCodePage());
    bytes.append(buffer, static_cast<std::size_t>(std::max(n, 0)));
  }
  return bytes;
}

// Removes the carriage returns of `text`; `positions` (size + 1 entries)
// maps each old position to its position afterwards.
std::u16string DropCarriageReturns(std::u16string_view text, std::vector<std::int32_t>& positions) {
  std::u16string out;
  out.reserve(text.size());
  positions.assign(text.size() + 1, 0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    positions[i] = static_cast<std::int32_t>(out.size());
    if (text[i] != u'\r') out += text[i];
  }
  positions[text.size()] = static_cast<std::int32_t>(out.size());
  return out;
}

std::int32_t ReplaceWith(const std::u16string& text, CMVText& target, CMVUndoManager* undo, std::int32_t start,
                         std::int32_t end) {
  const auto count = static_cast<std::int32_t>(text.size());
  CMVTextEdit edit(start, end, text.data(), count, undo, 0, nullptr, false, true);
  // A refused replacement (locked text) is not reported.
  (void)target.ReplaceRange(edit, true);
  return count;
}

}  // namespace

void RemoveCarriageReturns(std::u16string& text) { std::erase(text, u'\r'); }

int GetRunRtfEffects(const CharFormatSet& run) {
  int effects = 0;
  for (const EffectPair& e : kEffects) {
    if (run.GetStyle() & e.style) effects |= e.effect;
  }
  if (run.GetPos() == kPosSuperscript) effects |= RTF_SUPERSCRIPT;
  if (run.GetPos() == kPosSubscript) effects |= RTF_SUBSCRIPT;
  return effects;
}

std::int32_t InsertPlainText(std::u16string_view text, CMVText& target, CMVUndoManager* undo, std::int32_t start,
                             std::int32_t end) {
  if (text.empty()) return 0;
  std::u16string chars(text);
  RemoveCarriageReturns(chars);
  return ReplaceWith(chars, target, undo, start, end);
}

std::int32_t ImportRtfIntoText(const void* bytes, std::size_t size, CMVText& target, CMVUndoManager* undo,
                               std::int32_t start, std::int32_t end) {
  CRtfConverter rtf;
  mv::RtfMemoryInput in(bytes, size);
  if (rtf.Read(in) != CRtfConverter::kOk) return 0;

  // Positions of the converter's text map onto the inserted text, which
  // has no carriage returns.
  std::vector<std::int32_t> positions;
  const std::u16string chars = DropCarriageReturns(rtf.Text(), positions);
  // RTF without text would only delete the range it was to replace.
  if (chars.empty()) return 0;
  start = std::clamp(start, 0, target.GetLength());
  const std::int32_t inserted = ReplaceWith(chars, target, undo, start, end);
  const std::int32_t insertedEnd = start + inserted;

  const CIndexDecoder* decoder = DecoderOf(target);
  const auto length = static_cast<std::int32_t>(rtf.Text().size());
  std::int32_t covered = 0;
  for (const RtfRun& run : rtf.Runs()) covered += std::max(run.count, 0);
  // Characters before the first run keep the attributes the insertion gave.
  std::int32_t position = std::clamp(length - covered, 0, length);
  for (const RtfRun& run : rtf.Runs()) {
    if (run.count <= 0) continue;
    const std::int32_t runEnd = std::min(position + run.count, length);
    const std::int32_t first = start + positions[static_cast<std::size_t>(position)];
    const std::int32_t last = start + positions[static_cast<std::size_t>(runEnd)];
    position = runEnd;
    if (first >= insertedEnd) break;
    if (first >= last) continue;
    CMVCharCommand c;
    c.first = first;
    c.end = last;
    c.undo = undo;
    const auto apply = [&](int type, std::int32_t value) {
      c.type = type;
      c.value = value;
      target.ApplyCharCommand(c);
    };
    apply(CMVCharCommand::kSize, run.size);
    if (const RtfFontEntry* font = rtf.FindFont(run.font)) {
      if (decoder) {
        int index = decoder->FindFont(MultiByteToCString(font->name.c_str(), static_cast<int>(font->name.size()),
                                                         mv::GetAnsiCodePage()));
        if (index < 0 && !font->altName.empty()) {
          index = decoder->FindFont(MultiByteToCString(font->altName.c_str(), static_cast<int>(font->altName.size()),
                                                       mv::GetAnsiCodePage()));
        }
        apply(CMVCharCommand::kFont, index < 0 ? -1 : index);
      }
      apply(CMVCharCommand::kLanguage, font->charset);
    }
    if (const RtfColorEntry* colour = rtf.FindColor(run.colour)) {
      const MV_COLOR color((colour->colour & 0x0FFFFFFFu) | kColorRgb);
      c.type = CMVCharCommand::kColor;
      c.color = &color;
      target.ApplyCharCommand(c);
      c.color = nullptr;
    }
    std::uint8_t style = 0;
    for (const EffectPair& e : kEffects) {
      if (run.effects & e.effect) style |= e.style;
    }
    apply(CMVCharCommand::kStyle, style);
    apply(CMVCharCommand::kPos, (run.effects & RTF_SUPERSCRIPT)  ? kPosSuperscript
                                : (run.effects & RTF_SUBSCRIPT) ? kPosSubscript
                                                                : 0);
  }
  return inserted;
}

std::int32_t PasteRtfIntoText(mv::ITextClipboard& clipboard, CMVText& target, CMVUndoManager* undo,
                              std::int32_t start, std::int32_t end) {
  const std::size_t size = clipboard.GetDataSize(mv::kRtfClipboardFormat);
  if (size == 0) return 0;
  std::vector<std::uint8_t> buffer(size);
  if (!clipboard.GetData(mv::kRtfClipboardFormat, buffer.data(), size)) return 0;
  return ImportRtfIntoText(buffer.data(), size, target, undo, start, end);
}

std::int32_t PasteUnicodeTextIntoText(mv::ITextClipboard& clipboard, CMVText& target, CMVUndoManager* undo,
                                      std::int32_t start, std::int32_t end) {
  const std::optional<std::u16string> text = clipboard.GetUnicodeText();
  return text ? InsertPlainText(*text, target, undo, start, end) : 0;
}

std::int32_t PasteAnsiTextIntoText(mv::ITextClipboard& clipboard, CMVText& target, CMVUndoManager* undo,
                                   std::int32_t start, std::int32_t end) {
  const std::optional<std::u16string> text = clipboard.GetAnsiText();
  return text ? InsertPlainText(*text, target, undo, start, end) : 0;
}

std::u16string GetTransferText(const CMVText& text, std::int32_t first, std::int32_t end) {
  const std::u16string sub = text.GetSubText(first, end < 0 ? text.GetLength() : end);
  std::u16string out;
  out.reserve(sub.size());
  for (std::size_t i = 0; i < sub.size(); ++i) {
    if (sub[i] == u'\r' && i + 1 < sub.size() && sub[i + 1] == u'\n') continue;
    out += sub[i] == u'\r' ? u'\n' : sub[i];
  }
  return out;
}

std::string WriteTextAsRtf(CMVText& text, std::int32_t first, std::int32_t end) {
  const std::int32_t length = text.GetLength();
  first = std::clamp(first, 0, length);
  end = end < 0 ? length : std::clamp(end, first, length);
  CRtfConverter rtf;
  rtf.Reset();
  const std::u16string sub = text.GetSubText(first, end);
  // The pieces are counted in the copied text, whose CR LF pairs are single
  // line feeds.
  std::vector<std::int32_t> positions(sub.size() + 1, 0);
  std::u16string& copy = rtf.Text();
  for (std::size_t i = 0; i < sub.size(); ++i) {
    positions[i] = static_cast<std::int32_t>(copy.size());
    if (sub[i] == u'\r' && i + 1 < sub.size() && sub[i + 1] == u'\n') continue;
    copy += sub[i] == u'\r' ? u'\n' : sub[i];
  }
  positions[sub.size()] = static_cast<std::int32_t>(copy.size());

  const CIndexDecoder* found = DecoderOf(text);
  const CIndexDecoder& decoder = found ? *found : EmptyDecoder();
  std::int32_t runIndex = std::max(text.GetCharacterIndex(first), 0);
  std::int32_t runStart = 0;
  for (std::int32_t i = 0; i < runIndex; ++i) runStart += text.GetCharacter(i)->GetCount();
  std::int32_t position = first;
  while (position < end && runIndex < text.GetCharacterCount()) {
    const CharFormatSet& run = *text.GetCharacter(runIndex);
    const bool lastRun = runIndex + 1 >= text.GetCharacterCount();
    const std::int32_t runEnd = std::min(lastRun ? length : runStart + run.GetCount(), end);
    if (runEnd > position) {
      const std::string face = ToAnsi(run.GetFontRef(decoder).FaceName());
      const std::int32_t count = positions[static_cast<std::size_t>(runEnd - first)] -
                                 positions[static_cast<std::size_t>(position - first)];
      rtf.AddRun(count, run.GetSize(), GetRunRtfEffects(run), face.c_str(), run.GetLanguage(), 0,
                 run.GetColor().GetRGB(decoder.GetPalette()));
      position = runEnd;
    }
    runStart += run.GetCount();
    ++runIndex;
  }
  mv::RtfMemoryOutput out(5120);
  if (rtf.Write(out) != CRtfConverter::kOk) return {};
  return out.Bytes();
}

bool CopyTextAsRtf(mv::ITextClipboard& clipboard, CMVText& text, std::int32_t first, std::int32_t end) {
  const std::string bytes = WriteTextAsRtf(text, first, end);
  if (bytes.empty()) return false;
  return clipboard.PutBytes(mv::kRtfClipboardFormat, bytes.data(), bytes.size());
}

bool CopyTextAsUnicode(mv::ITextClipboard& clipboard, CMVText& text, std::int32_t first, std::int32_t end) {
  return clipboard.SetUnicodeText(GetTransferText(text, first, end));
}

bool CopyTextAsAnsi(mv::ITextClipboard& clipboard, CMVText& text, std::int32_t first, std::int32_t end) {
  const CharFormatSet* run = text.GetCharacter(text.GetCharacterIndex(first));
  return clipboard.SetAnsiText(GetTransferText(text, first, end), run ? run->GetLanguage() : 0);
}
