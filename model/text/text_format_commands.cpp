// Format commands: the runs (paragraphs) are split at the ends of the range
// and one attribute is set on every entry inside it, each change through the
// typed setters so that it is recorded under the command's type.
#include "model/text/text_format_commands.h"

#include <algorithm>

#include "core/dc/index_decoder.h"
#include "core/mv_command.h"
#include "core/property_numbers.h"
#include "core/util/charset_coverage.h"
#include "core/util/units.h"
#include "model/text/text_document.h"
#include "model/text/text_hyperlinks.h"
#include "model/text/text_object.h"

namespace {

// Value command kinds of the attribute types: the document replays 156-158
// and 160 as 32-bit values, 161 and 165-170 as doubles, whatever the cell.
constexpr int kCmdSetFloat = 261;  // default tab stop and tab positions
constexpr int kCmdSetByte = 263;   // tab alignments

// Splits `list` at [start, end): the shared steps of runs and paragraphs.
// `countOf` reads an entry's effective count, `split` inserts after entry i
// a copy covering `count` characters and shortens entry i to `keep`.
template <typename CountOf, typename Split>
std::int32_t SplitAt(std::int32_t size, std::int32_t start, std::int32_t end, std::int32_t* last, CountOf countOf,
                     Split split) {
  std::int32_t i = size - 1;
  std::int32_t d = 0;
  std::int32_t c = 0;
  for (std::int32_t k = 0; k < size; ++k) {
    d = c;
    c += countOf(k);
    if (c > start) {
      i = k;
      break;
    }
  }
  if (start > d) {
    split(i, start - d, c - start);
    ++i;
    d = start;
    ++size;
  }
  std::int32_t j = i;
  std::int32_t dj = d;
  std::int32_t cj = d + countOf(j);
  while (cj < end && j + 1 < size) {
    ++j;
    dj = cj;
    cj += countOf(j);
  }
  if (cj > end) split(j, end - dj, cj - end);
  if (last) *last = j;
  return i;
}

}  // namespace

std::int32_t CMVText::FontForCharset(std::int32_t font, std::uint8_t charset) {
  const mv::ITextDocument* doc = GetTextDocument();
  const CIndexDecoder* decoder = doc ? doc->GetTextIndexDecoder() : nullptr;
  const int found = decoder ? decoder->FindFontForCharset(font, charset) : -1;
  return found >= 0 ? found : font;
}

std::int32_t CMVText::SplitRunsAt(std::int32_t start, std::int32_t end, std::int32_t* last, CMVUndoManager* undo) {
  if (m_runs.empty()) return -1;
  const std::int32_t length = GetLength();
  start = std::clamp(start, 0, length);
  end = std::clamp(end, start, length);
  const auto countOf = [this, length](std::int32_t i) {
    return m_runs.size() == 1 ? length : m_runs[static_cast<std::size_t>(i)]->GetCount();
  };
  const auto split = [this, undo](std::int32_t i, std::int32_t keep, std::int32_t rest) {
    auto copy = std::make_unique<CharFormatSet>();
    copy->CopyFrom(*m_runs[static_cast<std::size_t>(i)]);
    copy->SetCount(rest);
    SetRunCount(i, keep, undo);
    InsertCharacter(i + 1, std::move(copy), undo);
  };
  return SplitAt(GetCharacterCount(), start, end, last, countOf, split);
}

std::int32_t CMVText::SplitParagraphsAt(std::int32_t start, std::int32_t end, std::int32_t* last,
                                        CMVUndoManager* undo) {
  if (m_paragraphs.empty()) return -1;
  const std::int32_t length = GetLength();
  ExpandToParagraphs(start, end);
  const auto countOf = [this, length](std::int32_t i) {
    return m_paragraphs.size() == 1 ? length : m_paragraphs[static_cast<std::size_t>(i)]->charCount.GetLong();
  };
  const auto split = [this, undo](std::int32_t i, std::int32_t keep, std::int32_t rest) {
    auto copy = std::make_unique<CMVParaProps>();
    copy->CopyFrom(*m_paragraphs[static_cast<std::size_t>(i)]);
    copy->charCount.SetLong(rest);
    SetParagraphCount(i, keep, undo);
    InsertParagraph(i + 1, std::move(copy), undo);
  };
  return SplitAt(GetParagraphCount(), start, end, last, countOf, split);
}

void CMVText::ApplyCharFormatSet(CharFormatSet& run, const CharFormatSet& f, CMVUndoManager* undo) {
  (void)SetByte(&run.alpha, 165, f.GetAlpha(), undo, CMVCharCommand::kAlpha);
  (void)SetByte(&run.style, 88, f.GetStyle(), undo, CMVCharCommand::kStyle);
  (void)SetInt(&run.font, 85, FontForCharset(f.GetFont(), f.GetLanguage()), undo, CMVCharCommand::kFont);
  (void)SetInt(&run.language, 91, f.GetLanguage(), undo, CMVCharCommand::kLanguage);
  (void)SetInt(&run.size, 86, f.GetSize(), undo, CMVCharCommand::kSize);
  (void)SetColor(&run.color, 87, f.GetColor(), undo, CMVCharCommand::kColor);
  (void)SetInt(&run.pos, 90, f.GetPos(), undo, CMVCharCommand::kPos);
  (void)SetDouble(&run.spacing, 92, f.spacing.GetDouble(), undo, CMVCharCommand::kSpacing);
}

void CMVText::ApplyParaProps(CMVParaProps& p, const CMVParaProps& f, CMVUndoManager* undo) {
  (void)SetByte(&p.horizontalAlign, 97, f.horizontalAlign.GetByte(), undo, CMVParaCommand::kAlign);
  (void)SetDouble(&p.firstIndent, 94, f.firstIndent.GetDouble(), undo, CMVParaCommand::kFirstIndent);
  (void)SetDouble(&p.leftIndent, 95, f.leftIndent.GetDouble(), undo, CMVParaCommand::kLeftIndent);
  (void)SetDouble(&p.rightIndent, 96, f.rightIndent.GetDouble(), undo, CMVParaCommand::kRightIndent);
  (void)SetDouble(&p.spaceBefore, 99, f.spaceBefore.GetDouble(), undo, CMVParaCommand::kSpaceBefore);
  (void)SetDouble(&p.spaceAfter, 100, f.spaceAfter.GetDouble(), undo, CMVParaCommand::kSpaceAfter);
  (void)SetDouble(&p.lineSpacing, 101, f.lineSpacing.GetDouble(), undo, CMVParaCommand::kLineSpacing);
  (void)SetByte(&p.bullet, mv::kParaBullet, f.bullet.GetByte(), undo, CMVCommand::kSetByte);
  (void)SetInt(&p.bulletChar, mv::kParaBulletChar, f.bulletChar.GetInt(), undo, CMVCommand::kSetInt);
  (void)SetInt(&p.bulletFont, mv::kParaBulletFont, f.bulletFont.GetInt(), undo, CMVCommand::kSetInt);
  (void)SetShort(&p.bulletSize, mv::kParaBulletSize, f.bulletSize.GetShort(), undo, CMVCommand::kSetShort);
  (void)SetColor(&p.bulletColor, mv::kParaBulletColor, f.bulletColor.GetColor(), undo, CMVCommand::kSetColor);
}

void CMVText::ApplyCharCommand(const CMVCharCommand& c) {
  if (m_runs.empty()) return;
  CMVUndoManager* undo = c.undo;
  std::int32_t first = 0;
  std::int32_t last = GetCharacterCount() - 1;
  if (c.first > 0 || c.end > 0) first = SplitRunsAt(c.first, c.end > 0 ? c.end : GetLength(), &last, undo);
  std::int32_t position = 0;
  for (std::int32_t i = 0; i < first; ++i) position += m_runs[static_cast<std::size_t>(i)]->GetCount();
  for (std::int32_t i = first; i <= last; ++i) {
    CharFormatSet& run = *m_runs[static_cast<std::size_t>(i)];
    const std::int32_t count = m_runs.size() == 1 ? GetLength() : run.GetCount();
    switch (c.type) {
      case CMVCharCommand::kStyleBits: {
        const auto mask = static_cast<std::uint8_t>(c.value & 0xFF);
        const auto bits = static_cast<std::uint8_t>((c.value >> 16) & 0xFF);
        (void)SetByte(&run.style, 88, static_cast<std::uint8_t>((bits & mask) | (run.GetStyle() & ~mask)), undo,
                      c.type);
        break;
      }
      case CMVCharCommand::kStyle:
        (void)SetByte(&run.style, 88, static_cast<std::uint8_t>(c.value), undo, c.type);
        break;
      case CMVCharCommand::kFont:
        (void)SetInt(&run.font, 85, FontForCharset(c.value, run.GetLanguage()), undo, c.type);
        break;
      case CMVCharCommand::kLanguage: {
        const auto charset = static_cast<std::uint8_t>(c.value);
        const std::u16string_view chars = std::u16string_view(GetString()).substr(
            static_cast<std::size_t>(std::min(position, GetLength())), static_cast<std::size_t>(count));
        // A run with a character the set cannot show keeps its set.
        if (!std::all_of(chars.begin(), chars.end(), [charset](char16_t ch) { return CharsetCoversChar(ch, charset); })) {
          break;
        }
        const std::int32_t font = FontForCharset(run.GetFont(), charset);
        if (font != run.GetFont()) (void)SetInt(&run.font, 85, font, undo, CMVCharCommand::kFont);
        (void)SetInt(&run.language, 91, charset, undo, c.type);
        break;
      }
      case CMVCharCommand::kSize:
        (void)SetInt(&run.size, 86, c.value, undo, c.type);
        break;
      case CMVCharCommand::kSizeStep:
        (void)SetInt(&run.size, 86, c.value > 0 ? NextFontSize(run.GetSize()) : PrevFontSize(run.GetSize()),
                     undo, c.type);
        break;
      case CMVCharCommand::kColor:
        if (c.color) (void)SetColor(&run.color, 87, *c.color, undo, c.type);
        break;
      case CMVCharCommand::kPos:
        (void)SetInt(&run.pos, 90, c.value, undo, c.type);
        break;
      case CMVCharCommand::kSpacing:
        (void)SetDouble(&run.spacing, 92, c.real, undo, c.type);
        break;
      case CMVCharCommand::kFormatSet:
        if (c.format) ApplyCharFormatSet(run, *c.format, undo);
        break;
      case CMVCharCommand::kHyperlink:
        mv::SetRunHyperlink(*this, run, c.value, undo);
        break;
      case CMVCharCommand::kAlpha:
        (void)SetByte(&run.alpha, 165, static_cast<std::uint8_t>(c.value), undo, c.type);
        break;
      default:
        break;
    }
    position += count;
  }
}

void CMVText::ApplyParaCommand(const CMVParaCommand& c) {
  if (m_paragraphs.empty()) return;
  CMVUndoManager* undo = c.undo;
  std::int32_t first = 0;
  std::int32_t last = GetParagraphCount() - 1;
  if (c.first > 0 || c.end > 0) first = SplitParagraphsAt(c.first, c.end > 0 ? c.end : GetLength(), &last, undo);
  for (std::int32_t i = first; i <= last; ++i) {
    CMVParaProps& p = *m_paragraphs[static_cast<std::size_t>(i)];
    CMVProperty* cell = nullptr;
    int number = 0;
    switch (c.type) {
      case CMVParaCommand::kAlign:
        (void)SetByte(&p.horizontalAlign, 97, c.value, undo, c.type);
        continue;
      case CMVParaCommand::kParaProps:
        if (c.format) ApplyParaProps(p, *c.format, undo);
        continue;
      case CMVParaCommand::kFirstIndent: cell = &p.firstIndent, number = 94; break;
      case CMVParaCommand::kLeftIndent: cell = &p.leftIndent, number = 95; break;
      case CMVParaCommand::kRightIndent: cell = &p.rightIndent, number = 96; break;
      case CMVParaCommand::kSpaceBefore: cell = &p.spaceBefore, number = 99; break;
      case CMVParaCommand::kSpaceAfter: cell = &p.spaceAfter, number = 100; break;
      case CMVParaCommand::kLineSpacing: cell = &p.lineSpacing, number = 101; break;
      default: continue;
    }
    (void)SetDouble(cell, number, c.real, undo, c.type);
  }
}

void CMVText::ApplyTabsCommand(const CMVTabsCommand& c, CMVUndoManager* undo) {
  if (c.flags & CMVTabsCommand::kDefaultGiven) {
    // The default value makes no group.
    if (m_textBlock || c.defaultTabStop != CMVTextBlockProps::Defaults().defaultTabStop.GetFloat())
      (void)SetFloat(&EditTextBlock().defaultTabStop, 39, c.defaultTabStop, undo, kCmdSetFloat);
  }
  if ((c.flags & CMVTabsCommand::kListGiven) == 0) return;
  const std::int32_t old = GetTabStopCount();
  const auto wanted = static_cast<std::int32_t>(c.tabs.size());
  for (std::int32_t i = 0; i < std::min(old, wanted); ++i) {
    CMVTabStop& tab = m_textBlock->GetTabStop(i);  // tab stops there: the group is made
    const auto& [alignment, position] = c.tabs[static_cast<std::size_t>(i)];
    (void)SetFloat(&tab.position, 41, position, undo, kCmdSetFloat);
    (void)SetByte(&tab.alignment, 40, alignment, undo, kCmdSetByte);
  }
  for (std::int32_t i = old; i < wanted; ++i) {
    CMVTabStop tab;
    tab.alignment.SetByte(c.tabs[static_cast<std::size_t>(i)].first);
    tab.position.SetFloat(c.tabs[static_cast<std::size_t>(i)].second);
    InsertTabStop(i, tab, undo);
  }
  for (std::int32_t i = old - 1; i >= wanted; --i) RemoveTabStop(i, undo);
}
