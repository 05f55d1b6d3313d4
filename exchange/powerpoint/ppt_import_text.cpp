// The text of a shape: characters of the text atoms, the master text style
// of the text's type, paragraph and character runs, ruler indents, the
// meta-character position and hyperlinks on text ranges.
#include <algorithm>

#include "core/hyperlink_book.h"
#include "exchange/powerpoint/ppt_import.h"
#include "exchange/powerpoint/record_types.h"
#include "exchange/powerpoint/symbol_bullets.h"
#include "model/document/mv_document.h"
#include "model/shapes/draw_paint.h"
#include "model/shapes/paint.h"
#include "model/text/char_format_set.h"
#include "model/text/text_block_commands.h"
#include "model/text/text_object.h"

namespace {

// Per point of character size, in tenths of a millimetre: the line that
// per-cent spaces before and after are shares of (1.25 points), and the
// single line that per-cent line spacing is a share of (1.2 points, whatever
// the face's own line height).
constexpr double kSpaceLineToDoc = 1.25 * 254.0 / 72.0;
constexpr double kSingleLineToDoc = 1.2 * 254.0 / 72.0;
// Outline references inside slide-list text are followed this deep at most:
// a reference may name the range that holds it.
constexpr int kMaxOutlineDepth = 4;

MV_COLOR RgbColor(std::uint32_t rgb) { return CMVDrawPaint::ColorFromRGB(static_cast<COLORREF>(rgb)); }

}  // namespace

CMVText& CPptMavImport::TextOf(CMVPaint& shape) {
  if (CMVText* text = shape.GetTextBlockIfAny()) return *text;
  shape.SetTextBlock(CMVText::CreateForPaint(shape));
  FitTextToShape(shape);
  return *shape.GetTextBlockIfAny();
}

void CPptMavImport::FitTextToShape(CMVPaint& shape) {
  CMVText* text = shape.GetTextBlockIfAny();
  if (text == nullptr) return;
  // A copied placeholder keeps the text frame of its master's size: the
  // frame cells get their defaults again, which follow the shape.
  const double w = shape.GetWidth(), h = shape.GetHeight();
  for (int number : {26, 27, 29, 30, 31, 32})
    if (CMVProperty* cell = text->GetCell(number, 0, 0)) text->SetDefaultFormula(cell, number, false, nullptr);
  const std::pair<int, double> values[] = {{26, w}, {27, h}, {29, w / 2}, {30, h / 2}, {31, w / 2}, {32, h / 2}};
  for (const auto& [number, value] : values)
    if (CMVProperty* cell = text->GetCell(number, 0, 0)) cell->SetDouble(value);
  text->RecalcBounds();
}

int CPptMavImport::SetTextFromAtom(CMVText& text, std::u16string chars) {
  int paragraphs = 1;
  for (char16_t& c : chars)
    if (c == 13 || c == 11) {
      c = 10;
      ++paragraphs;
    }
  (void)text.SetText(chars, nullptr);
  text.NormaliseFormatCounts(nullptr);
  // Every paragraph its own format, as typing gives them: a paragraph run
  // of the file may cover several, and each takes its own spacing.
  std::int32_t start = 0;
  for (std::size_t i = 0; i < chars.size(); ++i)
    if (chars[i] == 10) {
      std::int32_t last = 0;
      (void)text.SplitParagraphsAt(start, static_cast<std::int32_t>(i) + 1, &last, nullptr);
      start = static_cast<std::int32_t>(i) + 1;
    }
  return paragraphs;
}

void CPptMavImport::ImportTextbox(std::uint64_t end, CMVPaint& shape, std::int32_t& meta,
                                  std::vector<ParagraphEntry>* given, int depth) {
  CMVText& text = TextOf(shape);
  std::vector<ParagraphEntry> own;
  std::vector<ParagraphEntry>& list = given ? *given : own;
  int paragraphCount = 1;
  std::int32_t charCount = 0, textType = -1;
  std::array<std::optional<std::pair<std::int32_t, std::int32_t>>, 5> ruler;
  std::optional<std::uint16_t> rulerTab;
  std::unique_ptr<CMVHyperLink> rangeLink;  // the action of the next text range
  DffRecordHeader child;
  while (m_document.Good() && m_document.Tell() < end && ReadRecordHeader(m_document, child)) {
    const std::uint64_t childEnd = std::min(child.End(), end);
    {
      SavedPosition saved(m_document);
      switch (child.type) {
        case ppt::RT_OutlineTextRefAtom: {
          std::uint32_t index = 0;
          m_document.ReadUInt32(index);
          const std::uint32_t key = index + 100 * (m_slideIndex + 1);
          auto it = m_textIndex.find(key);
          if (m_document.Good() && it != m_textIndex.end() && depth < kMaxOutlineDepth) {
            m_document.SeekTo(it->second.first);
            ImportTextbox(it->second.second, shape, meta, &list, depth + 1);
          }
          break;
        }
        case ppt::RT_TextHeaderAtom: {
          std::uint32_t type = 0;
          if (m_document.ReadUInt32(type).Good()) textType = static_cast<std::int32_t>(type);
          break;
        }
        case ppt::RT_TextCharsAtom:
        case ppt::RT_TextBytesAtom: {
          std::u16string chars;
          if (!ReadTextAtom(m_document, chars, true)) break;
          // An atom may end early at a NUL; the runs count what was given.
          paragraphCount = SetTextFromAtom(text, chars);
          charCount = child.type == ppt::RT_TextCharsAtom ? static_cast<std::int32_t>(child.length / 2)
                                                          : static_cast<std::int32_t>(child.length);
          ApplyMasterTextStyle(text, textType, 0, 0, text.GetLength());
          break;
        }
        case ppt::RT_StyleTextPropAtom:
          ReadStyleTextProps(text, child.length, paragraphCount, charCount, textType, list);
          break;
        case ppt::RT_TextRulerAtom: ApplyRuler(child.length, ruler, rulerTab); break;
        case ppt::RT_SlideNumberMetaCharAtom:
        case ppt::RT_DateTimeMetaCharAtom:
        case ppt::RT_GenericDateMetaCharAtom:
        case ppt::RT_FooterMetaCharAtom: {
          std::int32_t position = -1;
          if (m_document.ReadInt32(position).Good()) meta = position;
          break;
        }
        case ppt::RT_InteractiveInfo: {
          // The action of the text range that follows, not of the shape.
          m_lastLink.reset();
          ReadInteractiveInfo(childEnd, nullptr);
          rangeLink.reset();
          rangeLink = std::move(m_lastLink);
          break;
        }
        case ppt::RT_TextInteractiveInfoAtom: {
          std::int32_t start = 0, stop = 0;
          m_document.ReadInt32(start).ReadInt32(stop);
          const std::int32_t length = text.GetLength();
          if (!m_document.Good() || start < 0 || start >= stop || start >= length) break;
          // A range of the last paragraph counts its closing paragraph mark,
          // which the text atom leaves out.
          stop = std::min(stop, length);
          const MV_COLOR color = RgbColor(ResolveColor(0x08000006));
          std::int32_t lastRun = 0;
          const std::int32_t firstRun = text.SplitRunsAt(start, stop, &lastRun, nullptr);
          const std::u16string address = text.GetSubText(start, stop);
          CMVHyperLink link;
          if (rangeLink && rangeLink->GetKind() != CMVHyperLink::kNone) link.CopyTargetFrom(*rangeLink);
          else if (!address.empty()) link.SetUrlTarget(address);
          for (std::int32_t r = firstRun; r >= 0 && r <= lastRun; ++r)
            if (CharFormatSet* run = text.GetCharacter(r)) run->SetColor(color);
          // Through the text's hyperlink command, so that the link is marked
          // (colour and underline) as the document's link preference asks.
          if (link.GetKind() != CMVHyperLink::kNone) (void)SetCharHyperlink(text, link, nullptr, start, stop);
          rangeLink.reset();
          break;
        }
        default: break;
      }
    }
    m_document.ClearResult();
    if (!SkipRecord(m_document, child)) break;
  }
  // Tabs advance to the ruler's default stops, else the master level's (a
  // slide-list text followed from here gives its own).
  const PptParaLevel* master = MasterParaLevel(textType, 0);
  if (const std::uint16_t tab = rulerTab.value_or(master ? master->defaultTab : 0); tab > 0) {
    const auto step = static_cast<float>(tab * ppt::kMasterToDoc);
    if (step != text.TextBlock().defaultTabStop.GetFloat()) text.EditTextBlock().defaultTabStop.SetFloat(step);
  }
  if (given != nullptr) return;
  MapSymbolBullets(text);
  for (const ParagraphEntry& entry : list) {
    const auto& pair = ruler[entry.level];
    CMVParaProps* paragraph = text.GetParagraph(entry.paragraph);
    if (!pair || paragraph == nullptr || entry.ownIndents) continue;
    // The first value places the first line, the second the lines after it.
    paragraph->leftIndent.SetFloat(static_cast<float>((pair->first + pair->second) * ppt::kMasterToDoc));
    paragraph->firstIndent.SetFloat(static_cast<float>(-pair->second * ppt::kMasterToDoc));
  }
}

// The ruler's fields come in mask order: level count, default tab size,
// tab stops, then for each level its left margin and indent. Only the levels
// whose bits are set are stored: reading pairs from level 0 regardless of
// the mask would give level 0 the margins of level 2.
void CPptMavImport::ApplyRuler(std::uint32_t length,
                               std::array<std::optional<std::pair<std::int32_t, std::int32_t>>, 5>& ruler,
                               std::optional<std::uint16_t>& defaultTab) {
  std::uint32_t mask = 0;
  m_document.ReadUInt32(mask);
  std::int64_t remaining = static_cast<std::int64_t>(length) - 4;
  auto read16 = [this, &remaining](std::uint16_t& v) {
    if (remaining < 2) return false;
    remaining -= 2;
    return m_document.ReadUInt16(v).Good();
  };
  std::uint16_t ignored = 0;
  if ((mask & 0x2) && !read16(ignored)) return;
  if (mask & 0x1) {
    std::uint16_t tab = 0;
    if (!read16(tab)) return;
    defaultTab = tab;
  }
  if (mask & 0x4) {
    std::uint16_t tabs = 0;
    if (!read16(tabs)) return;
    for (std::uint16_t t = 0; t < tabs; ++t)
      if (!read16(ignored) || !read16(ignored)) return;
  }
  for (int level = 0; level < 5; ++level) {
    std::uint16_t margin = 0, indent = 0;
    const bool hasMargin = (mask & (0x8u << level)) != 0, hasIndent = (mask & (0x100u << level)) != 0;
    if (hasMargin && !read16(margin)) return;
    if (hasIndent && !read16(indent)) return;
    // first = where the first line starts, second = how much further the
    // lines after it start.
    if (hasMargin || hasIndent) ruler[level] = std::pair<std::int32_t, std::int32_t>{indent, margin - indent};
  }
}

void CPptMavImport::ReadStyleTextProps(CMVText& text, std::uint32_t length, int paragraphCount,
                                       std::int32_t charCount, std::int32_t textType,
                                       std::vector<ParagraphEntry>& list) {
  const std::uint64_t end = static_cast<std::uint64_t>(m_document.Tell()) + length;
  list.clear();
  struct Spacing {
    std::int32_t first, last;
    ParaSpacing values;
    std::int32_t paragraph;
  };
  std::vector<Spacing> spacings;
  auto skip = [this](std::int32_t bytes) { m_document.SeekBy(bytes); };
  const std::int32_t textLength = text.GetLength();

  std::int32_t s = 0;
  for (int n = 0; n < paragraphCount && s <= charCount && m_document.Good() && m_document.Tell() < end; ++n) {
    std::uint32_t count = 0, mask = 0;
    std::uint16_t level = 0;
    m_document.ReadUInt32(count).ReadUInt16(level).ReadUInt32(mask);
    if (!m_document.Good()) break;
    if (level > 4) level = static_cast<std::uint16_t>(level >> 8);
    if (level > 4) level = 4;
    const std::int32_t first = std::min(s, textLength);
    const std::int32_t last = static_cast<std::int32_t>(std::min<std::int64_t>(static_cast<std::int64_t>(s) + count, textLength));
    std::int32_t lastPara = 0;
    const std::int32_t paragraphIndex = text.SplitParagraphsAt(first, std::max(first, last), &lastPara, nullptr);
    // A run may span several paragraphs, which all take its properties.
    if (first >= last) lastPara = paragraphIndex;
    const std::size_t listStart = list.size();
    for (std::int32_t i = paragraphIndex; i <= lastPara; ++i) {
      CMVParaProps* paragraph = text.GetParagraph(i);
      if (paragraph == nullptr) break;
      list.push_back({level, i});
      paragraph->horizontalAlign.SetByte(1);
    }
    ApplyMasterTextStyle(text, textType, level, first, last);

    std::uint16_t flags = 0, bulletChar = 0, bulletFont = 0;
    std::int16_t bulletSize = 0;
    std::uint32_t bulletColor = 0;
    if (mask & 0xF) m_document.ReadUInt16(flags);
    if (mask & 0x80) m_document.ReadUInt16(bulletChar);
    if (mask & 0x10) m_document.ReadUInt16(bulletFont);
    if (mask & 0x40) m_document.ReadInt16(bulletSize);
    if (mask & 0x20) m_document.ReadUInt32(bulletColor);
    std::uint16_t alignment = 0;
    std::int16_t lineSpacing = 100, before = 0, after = 0, leftMargin = 0, indent = 0;
    if (mask & 0x800) m_document.ReadUInt16(alignment);
    if (mask & 0x1000) m_document.ReadInt16(lineSpacing);
    if (mask & 0x2000) m_document.ReadInt16(before);
    if (mask & 0x4000) m_document.ReadInt16(after);
    if (mask & 0x100) m_document.ReadInt16(leftMargin);
    if (mask & 0x400) m_document.ReadInt16(indent);
    if (mask & 0x8000) skip(2);
    if (mask & 0x100000) {
      std::uint16_t tabs = 0;
      m_document.ReadUInt16(tabs);
      skip(4 * tabs);
    }
    if (mask & 0x10000) skip(2);
    if (mask & 0xE0000) skip(2);
    if (mask & 0x200000) skip(2);
    if (!m_document.Good()) break;
    std::int32_t start = first;
    for (std::size_t e = listStart; e < list.size(); ++e) {
      CMVParaProps* paragraph = text.GetParagraph(list[e].paragraph);
      if (paragraph == nullptr) break;
      const std::int32_t paragraphStart = start;
      start += paragraph->charCount.GetLong();
      if ((mask & 0x800) && alignment <= 2) paragraph->horizontalAlign.SetByte(static_cast<std::uint8_t>(alignment));
      // The run's own margins: the first line (and a bullet) at the indent,
      // the lines after it at the left margin.
      if (mask & 0x500) {
        const PptParaLevel* master = MasterParaLevel(textType, level);
        const double left = (mask & 0x100) ? leftMargin : master ? master->leftMargin : 0;
        const double firstLine = (mask & 0x400) ? indent : master ? master->indent : 0;
        paragraph->leftIndent.SetFloat(static_cast<float>(left * ppt::kMasterToDoc));
        paragraph->firstIndent.SetFloat(static_cast<float>((firstLine - left) * ppt::kMasterToDoc));
        list[e].ownIndents = true;
      }
      BulletFields bullet;
      if (mask & 0x1) bullet.on = (flags & 0x1) != 0;
      if (mask & 0x80) bullet.character = bulletChar;
      // A part the flags switch off follows the text; one given without its
      // flag is taken as given.
      auto part = [mask, flags](std::uint32_t valueBit, std::uint16_t flagBit, auto value) {
        using T = decltype(value);
        std::optional<std::optional<T>> out;
        if ((mask & flagBit) && !(flags & flagBit)) out = std::optional<T>();
        else if (mask & valueBit) out = std::optional<T>(value);
        return out;
      };
      bullet.font = part(0x10, PptParaLevel::kBulletHasFont, bulletFont);
      bullet.color = part(0x20, PptParaLevel::kBulletHasColor, bulletColor);
      bullet.size = part(0x40, PptParaLevel::kBulletHasSize, bulletSize);
      ApplyBullet(text, *paragraph, paragraphStart, bullet);
    }
    // What the run leaves out comes from the master's level: the spacing is
    // set again once the run's characters have their sizes.
    const PptParaLevel* master = MasterParaLevel(textType, level);
    if ((mask & 0x7000) || master != nullptr) {
      ParaSpacing values;
      if (master != nullptr) values = MasterSpacing(*master);
      if (mask & 0x1000) values.line = lineSpacing;
      if (mask & 0x2000) values.before = before;
      if (mask & 0x4000) values.after = after;
      spacings.push_back({first, last, values, paragraphIndex});
    }
    s += static_cast<std::int32_t>(std::min<std::uint32_t>(count, 0x7FFFFFFF - static_cast<std::uint32_t>(s)));
  }

  s = 0;
  while (m_document.Good() && m_document.Tell() < end) {
    std::uint32_t count = 0, mask = 0;
    m_document.ReadUInt32(count).ReadUInt32(mask);
    if (!m_document.Good()) break;
    count &= 0xFFFF;
    std::uint16_t style = 0, font = 0, size = 0;
    std::uint32_t color = 0;
    std::int16_t position = 0;
    if (mask & 0xFFFF) m_document.ReadUInt16(style);
    if (mask & 0x10000) m_document.ReadUInt16(font);
    if (mask & 0x200000) skip(2);
    if (mask & 0x400000) skip(2);
    if (mask & 0x800000) skip(2);
    if (mask & 0x20000) m_document.ReadUInt16(size);
    if (mask & 0x40000) m_document.ReadUInt32(color);
    if (mask & 0x80000) m_document.ReadInt16(position);
    if (mask & 0x100000) skip(4);
    if (mask & 0x1000000) skip(2);
    if (mask & 0x2000000) skip(2);
    if (mask & 0x4000000) skip(4);
    if (!m_document.Good()) break;
    const std::int32_t first = std::min(s, textLength);
    const std::int32_t last = std::min(s + static_cast<std::int32_t>(count), textLength);
    s += static_cast<std::int32_t>(count);
    if (first >= last) continue;
    std::int32_t lastRun = 0;
    const std::int32_t firstRun = text.SplitRunsAt(first, last, &lastRun, nullptr);
    if ((color & 0xFFFFFF) == 0 && (color >> 24) < 8) color = (color >> 24) | 0x08000000;
    for (std::int32_t r = firstRun; r >= 0 && r <= lastRun; ++r) {
      CharFormatSet* run = text.GetCharacter(r);
      if (run == nullptr) continue;
      if (mask & 0xFFFF) {
        std::uint8_t bits = static_cast<std::uint8_t>((run->GetStyle() & ~0x0F) | (style & 0x7));
        if (mask & 0x100) bits |= 0x8;
        run->SetStyle(bits);
      }
      if ((mask & 0x10000) && font < m_fontList.size()) run->SetFont(m_fontList[font]);
      if (mask & 0x20000) run->SetSize(static_cast<std::int16_t>(size));
      if (mask & 0x40000) run->SetColor(RgbColor(ResolveColor(color)));
      if ((mask & 0x80000) && position != 0) run->SetPos(position > 0 ? 1 : 2);
    }
  }

  // A run may span several paragraphs: each takes the share of its own
  // largest characters.
  for (const Spacing& spacing : spacings) {
    std::int32_t lastPara = spacing.paragraph;
    if (spacing.first < spacing.last) (void)text.SplitParagraphsAt(spacing.first, spacing.last, &lastPara, nullptr);
    std::int32_t start = spacing.first;
    for (std::int32_t i = spacing.paragraph; i <= lastPara; ++i) {
      CMVParaProps* paragraph = text.GetParagraph(i);
      if (paragraph == nullptr) break;
      const std::int32_t end = start + paragraph->charCount.GetLong();
      ApplySpacing(text, *paragraph, start, std::max(start, std::min(end, spacing.last)), spacing.values);
      start = end;
    }
  }
}

void CPptMavImport::ApplySpacing(CMVText& text, CMVParaProps& paragraph, std::int32_t first, std::int32_t last,
                                 const ParaSpacing& spacing) {
  const CharFormatSet* largest = text.GetLargestRun(first, std::max(first + 1, last));
  const double points = largest ? largest->GetSize() : 0;
  // A per-cent space is a share of a line of the range's largest characters.
  auto space = [points](std::int16_t v) {
    return v >= 0 ? v * 0.01 * points * kSpaceLineToDoc : -v * ppt::kMasterToDoc;
  };
  // A per-cent line spacing becomes the height of its lines; without
  // characters it stays a share of the face's line.
  if (spacing.line > 0 && points > 0)
    paragraph.lineSpacing.SetFloat(static_cast<float>(spacing.line * 0.01 * points * kSingleLineToDoc));
  else if (spacing.line > 0) paragraph.lineSpacing.SetFloat(static_cast<float>(-spacing.line));
  else if (spacing.line < 0) paragraph.lineSpacing.SetFloat(static_cast<float>(-spacing.line * ppt::kMasterToDoc));
  paragraph.spaceBefore.SetFloat(static_cast<float>(space(spacing.before)));
  paragraph.spaceAfter.SetFloat(static_cast<float>(space(spacing.after)));
}

CPptMavImport::ParaSpacing CPptMavImport::MasterSpacing(const PptParaLevel& level) {
  return {static_cast<std::int16_t>(level.lineSpacing), static_cast<std::int16_t>(level.spaceBefore),
          static_cast<std::int16_t>(level.spaceAfter)};
}

void CPptMavImport::ApplyMasterTextStyle(CMVText& text, std::int32_t textType, int level, std::int32_t first,
                                         std::int32_t last) {
  const PptMasterTextStyles* styles = GetMasterTextStyles();
  if (styles == nullptr || textType < 0 || textType > 8 || level < 0 || level > 4 || first >= last) return;
  const PptCharLevel& c = styles->Sheet(textType).chars[level];
  const PptParaLevel& p = styles->Sheet(textType).paras[level];
  std::int32_t lastRun = 0;
  const std::int32_t firstRun = text.SplitRunsAt(first, last, &lastRun, nullptr);
  const MV_COLOR color = RgbColor(ResolveColor(c.color));
  for (std::int32_t r = firstRun; r >= 0 && r <= lastRun; ++r) {
    CharFormatSet* run = text.GetCharacter(r);
    if (run == nullptr) continue;
    run->SetSize(static_cast<std::int16_t>(c.size));
    run->SetColor(color);
    run->SetStyle(static_cast<std::uint8_t>(run->GetStyle() | (c.style & 0x7)));
    if (c.font < m_fontList.size()) run->SetFont(m_fontList[c.font]);
  }
  BulletFields bullet;
  bullet.on = p.hasBullet != 0;
  bullet.character = p.bulletChar;
  using Font = std::optional<std::uint16_t>;
  using Color = std::optional<std::uint32_t>;
  using Size = std::optional<std::int16_t>;
  bullet.font = (p.bulletGiven & PptParaLevel::kBulletHasFont) ? Font(p.bulletFont) : Font();
  bullet.color = (p.bulletGiven & PptParaLevel::kBulletHasColor) ? Color(p.bulletColor) : Color();
  bullet.size = (p.bulletGiven & PptParaLevel::kBulletHasSize) ? Size(static_cast<std::int16_t>(p.bulletSize)) : Size();
  std::int32_t lastPara = 0;
  const std::int32_t firstPara = text.SplitParagraphsAt(first, last, &lastPara, nullptr);
  std::int32_t start = first;
  for (std::int32_t i = firstPara; i >= 0 && i <= lastPara; ++i) {
    CMVParaProps* paragraph = text.GetParagraph(i);
    if (paragraph == nullptr) continue;
    if (p.alignment <= 2) paragraph->horizontalAlign.SetByte(static_cast<std::uint8_t>(p.alignment));
    // The level's margins: its text at the left margin, the first line and
    // bullet at the indent.
    paragraph->leftIndent.SetFloat(static_cast<float>(p.leftMargin * ppt::kMasterToDoc));
    paragraph->firstIndent.SetFloat(static_cast<float>((p.indent - p.leftMargin) * ppt::kMasterToDoc));
    ApplyBullet(text, *paragraph, start, bullet);
    const std::int32_t end = start + paragraph->charCount.GetLong();
    ApplySpacing(text, *paragraph, start, std::min(end, last), MasterSpacing(p));
    start = end;
  }
}

void CPptMavImport::MapSymbolBullets(CMVText& text) {
  for (std::int32_t i = 0; CMVParaProps* paragraph = text.GetParagraph(i); ++i) {
    auto symbol = m_symbolFonts.find(static_cast<int>(paragraph->bulletFont.GetInt()));
    if (symbol == m_symbolFonts.end()) continue;
    const char16_t code = static_cast<char16_t>(paragraph->bulletChar.GetInt());
    paragraph->bulletChar.SetInt(mv::ppt::SymbolBulletCharacter(symbol->second, code));
    paragraph->bulletFont.SetInt(CMVParaProps::kTextFont);
  }
}

const PptParaLevel* CPptMavImport::MasterParaLevel(std::int32_t textType, int level) const {
  const PptMasterTextStyles* styles = GetMasterTextStyles();
  if (styles == nullptr || textType < 0 || textType > 8 || level < 0 || level > 4) return nullptr;
  return &styles->Sheet(textType).paras[level];
}

void CPptMavImport::ApplyBullet(CMVText& text, CMVParaProps& paragraph, std::int32_t first,
                                const BulletFields& bullet) {
  if (bullet.on) paragraph.bullet.SetByte(*bullet.on ? CMVParaProps::kCharBullet : CMVParaProps::kNoBullet);
  if (bullet.character && *bullet.character != 0) paragraph.bulletChar.SetInt(*bullet.character);
  if (bullet.font) {
    const std::optional<std::uint16_t>& font = *bullet.font;
    if (!font) paragraph.bulletFont.SetInt(CMVParaProps::kTextFont);
    else if (*font < m_fontList.size()) paragraph.bulletFont.SetInt(m_fontList[*font]);
  }
  if (bullet.color) {
    const std::optional<std::uint32_t>& color = *bullet.color;
    std::uint32_t v = color.value_or(0);
    if ((v & 0xFFFFFF) == 0 && (v >> 24) < 8) v = (v >> 24) | 0x08000000;
    paragraph.bulletColor.SetColor(color ? RgbColor(ResolveColor(v)) : MV_COLOR(kColorNone));
  }
  if (bullet.size) {
    const std::optional<std::int16_t>& size = *bullet.size;
    std::int32_t percent = size.value_or(100);
    // A negative size is in points: made a share of the first character's.
    if (percent < 0) {
      const CharFormatSet* run = text.GetLargestRun(first, first + 1);
      percent = run && run->GetSize() > 0 ? -percent * 100 / run->GetSize() : 100;
    }
    if (percent > 0) paragraph.bulletSize.SetShort(static_cast<std::int16_t>(std::clamp(percent, 25, 400)));
  }
}
