// The text of a shape (characters, paragraph and character runs, ruler)
// and the hyperlinks of shapes and text runs with the external hyperlink
// records they add to the document.
#include <algorithm>
#include <cstdio>

#include "core/hyperlink_book.h"
#include "core/mv_color.h"
#include "core/text_attribute_groups.h"
#include "exchange/powerpoint/ppt_writer.h"
#include "exchange/powerpoint/record_types.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/text/char_format_set.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"

namespace {

constexpr double kSpacingScale = -3.02362204;
constexpr double kMarginScale = 2.267716535;
constexpr double kTabScale = 2.26;

std::u16string WithoutQuotes(std::u16string text) {
  if (text.size() > 1 && text.front() == u'"' && text.back() == u'"') text = text.substr(1, text.size() - 2);
  return text;
}

// An address without a scheme is taken as a web address.
std::u16string AddressTarget(std::u16string text) {
  const std::size_t colon = text.find(u':');
  if (colon == std::u16string::npos || colon == 0) text = u"http://" + text;
  return text;
}

void WriteInteractiveAtom(StorageStreamAccessor& out, std::uint32_t id, std::uint8_t action, std::uint8_t type) {
  out.WriteUInt32(0).WriteUInt32(id).WriteUInt8(action).WriteUInt8(0).WriteUInt8(0).WriteUInt8(0);
  out.WriteUInt8(type).WriteUInt8(0).WriteUInt8(0).WriteUInt8(0);
}

bool SameBullet(const CMVParaProps& a, const CMVParaProps& b) {
  if (a.HasBullet() != b.HasBullet()) return false;
  return !a.HasBullet() ||
         (a.bulletChar.GetInt() == b.bulletChar.GetInt() && a.bulletFont.GetInt() == b.bulletFont.GetInt() &&
          a.bulletSize.GetShort() == b.bulletSize.GetShort() &&
          a.bulletColor.GetColor().GetCode() == b.bulletColor.GetColor().GetCode());
}

}  // namespace

// The bullet fields of a paragraph run. A paragraph without a bullet writes
// none: the master style of the text type written (other text) has none.
PPTWriter::ParaBullet PPTWriter::BulletFieldsOf(const CMVParaProps& paragraph, const MV_COLOR_STORAGE* palette) {
  ParaBullet out;
  if (!paragraph.HasBullet()) return out;
  // Every flag is given, so that a font, colour or size left to the text
  // does not fall back to the master level's.
  out.mask = 0x000F | 0x0080;
  out.flags = 0x0001;
  out.character = static_cast<std::uint16_t>(paragraph.bulletChar.GetInt());
  if (paragraph.bulletFont.GetInt() != CMVParaProps::kTextFont) {
    out.mask |= 0x0010;
    out.flags |= 0x0002;
    out.font = FontIndex(paragraph.bulletFont.GetInt());
  }
  const MV_COLOR color = paragraph.bulletColor.GetColor();
  if (!color.IsNone()) {
    out.mask |= 0x0020;
    out.flags |= 0x0004;
    out.color = (color.GetRGB(palette) & 0xFFFFFF) | 0xFE000000;
  }
  const std::int16_t size = paragraph.bulletSize.GetShort();
  if (size != 100 && size > 0) {
    out.mask |= 0x0040;
    out.flags |= 0x0008;
    out.size = static_cast<std::int16_t>(std::clamp<int>(size, 25, 400));
  }
  return out;
}

std::uint16_t PPTWriter::FontIndex(std::int32_t fontNumber) {
  for (std::size_t i = 0; i < m_fonts.size(); ++i)
    if (m_fonts[i] == fontNumber) return static_cast<std::uint16_t>(i);
  m_fonts.push_back(fontNumber);
  return static_cast<std::uint16_t>(m_fonts.size() - 1);
}

void PPTWriter::WriteShapeText(CMVText& text) {
  PptEscherEx& x = *m_escher;
  x.BeginContainer(ppt::msofbtClientTextbox);
  x.WriteAtomHeader(4, ppt::RT_TextHeaderAtom, 0, 0);
  m_out.WriteUInt32(4);  // other text
  const std::u16string& chars = text.GetString();
  x.WriteAtomHeader(static_cast<std::uint32_t>(2 * chars.size()), ppt::RT_TextCharsAtom, 0, 0);
  for (char16_t c : chars) m_out.WriteUInt16(c == u'\n' ? u'\r' : c);
  WriteTextStyleRuns(text);
  WriteTextHyperlinks(text);
  WriteTextRuler(text);
  x.EndContainer();
}

void PPTWriter::WriteTextStyleRuns(CMVText& text) {
  const auto length = static_cast<std::int32_t>(text.GetString().size());
  m_escher->WriteAtomHeader(0, ppt::RT_StyleTextPropAtom, 0, 0);
  const std::uint32_t lengthAt = m_out.Tell() - 4;
  const MV_COLOR_STORAGE* palette = m_document->GetIndexDecoder().GetPalette();
  // Paragraph runs: neighbouring paragraphs of one alignment and one bullet
  // share a run.
  const std::int32_t paragraphs = text.GetParagraphCount();
  std::int32_t covered = 0;
  for (std::int32_t p = 0; p < paragraphs;) {
    const CMVParaProps& first = *text.GetParagraph(p);
    std::int32_t count = 0, q = p;
    for (; q < paragraphs && text.GetParagraph(q)->horizontalAlign.GetByte() == first.horizontalAlign.GetByte() &&
           SameBullet(*text.GetParagraph(q), first);
         ++q)
      count += text.GetParagraph(q)->charCount.GetLong();
    // The format counts one character more than the text holds.
    if (q == paragraphs && count <= length - covered) ++count;
    covered += count;
    std::uint32_t mask = 0;
    const std::uint8_t alignment = first.horizontalAlign.GetByte();
    const double spacing = first.lineSpacing.GetFloat();
    const auto before = static_cast<std::int32_t>(first.spaceBefore.GetFloat() * kSpacingScale);
    const auto after = static_cast<std::int32_t>(first.spaceAfter.GetFloat() * kSpacingScale);
    const auto left = static_cast<std::int32_t>(first.leftIndent.GetFloat() * kMarginScale);
    // The indent places the first line (and its bullet) from the box's edge,
    // as the left margin places the others.
    const auto indent =
        static_cast<std::int32_t>((first.leftIndent.GetFloat() + first.firstIndent.GetFloat()) * kMarginScale);
    const ParaBullet bullet = BulletFieldsOf(first, palette);
    mask |= bullet.mask;
    if (alignment != 0) mask |= 0x0800;
    if (spacing != 0) mask |= 0x1000;
    if (before != 0) mask |= 0x2000;
    if (after != 0) mask |= 0x4000;
    if (left != 0) mask |= 0x0100;
    if (indent != 0) mask |= 0x0400;
    m_out.WriteUInt32(static_cast<std::uint32_t>(count)).WriteUInt16(0).WriteUInt32(mask);
    if (mask & 0x000F) m_out.WriteUInt16(bullet.flags);
    if (mask & 0x0080) m_out.WriteUInt16(bullet.character);
    if (mask & 0x0010) m_out.WriteUInt16(bullet.font);
    if (mask & 0x0040) m_out.WriteUInt16(static_cast<std::uint16_t>(bullet.size));
    if (mask & 0x0020) m_out.WriteUInt32(bullet.color);
    if (mask & 0x0800) m_out.WriteUInt16(alignment);
    if (mask & 0x1000)
      m_out.WriteUInt16(static_cast<std::uint16_t>(
          static_cast<std::int32_t>(spacing >= 0 ? spacing * kSpacingScale : spacing)));
    if (mask & 0x2000) m_out.WriteUInt16(static_cast<std::uint16_t>(before));
    if (mask & 0x4000) m_out.WriteUInt16(static_cast<std::uint16_t>(after));
    if (mask & 0x0100) m_out.WriteUInt16(static_cast<std::uint16_t>(left));
    if (mask & 0x0400) m_out.WriteUInt16(static_cast<std::uint16_t>(indent));
    p = q;
  }
  // Character runs.
  const std::int32_t runs = text.GetCharacterCount();
  for (std::int32_t r = 0; r < runs; ++r) {
    const CharFormatSet& run = *text.GetCharacter(r);
    std::int32_t count = run.GetCount();
    if (r == runs - 1) ++count;
    if (count <= 0) continue;
    const std::uint8_t style = run.GetStyle();
    std::uint32_t mask = 0x10000;
    if (style & 1) mask |= 0x0001;
    if (style & 2) mask |= 0x0002;
    if (style & 4) mask |= 0x0004;
    if (style & 0x20) mask |= 0x0010;
    if (style & 8) mask |= 0x0100;
    const std::int16_t size = run.GetSize();
    const std::uint32_t rgb = run.GetColor().GetRGB(palette);
    const std::uint8_t position = run.GetPos();
    if (size != 24) mask |= 0x20000;
    if (rgb != 0) mask |= 0x40000;
    if (position == 1 || position == 2) mask |= 0x80000;
    m_out.WriteUInt16(static_cast<std::uint16_t>(count)).WriteUInt16(0).WriteUInt32(mask);
    if (mask & 0x0117) m_out.WriteUInt16(static_cast<std::uint16_t>(mask & 0xFFFF));
    m_out.WriteUInt16(FontIndex(run.GetFont()));
    if (mask & 0x20000) m_out.WriteUInt16(static_cast<std::uint16_t>(size));
    if (mask & 0x40000) m_out.WriteUInt32((rgb & 0xFFFFFF) | 0xFE000000);
    if (mask & 0x80000) m_out.WriteUInt16(static_cast<std::uint16_t>(position == 2 ? -25 : 30));
    if (count > length + 1) break;
  }
  PatchLength(lengthAt);
}

void PPTWriter::WriteTextRuler(CMVText& text) {
  m_escher->WriteAtomHeader(0, ppt::RT_TextRulerAtom, 0, 0);
  const std::uint32_t lengthAt = m_out.Tell() - 4;
  const CMVTextBlockProps& block = text.TextBlock();
  const std::int32_t tabs = block.GetTabStopCount();
  m_out.WriteUInt16(tabs > 0 ? 5 : 1).WriteUInt16(0);
  m_out.WriteUInt16(static_cast<std::uint16_t>(static_cast<std::int32_t>(block.defaultTabStop.GetFloat() * kTabScale)));
  if (tabs > 0) {
    m_out.WriteUInt16(static_cast<std::uint16_t>(tabs));
    for (std::int32_t i = 0; i < tabs; ++i)
      m_out.WriteUInt16(static_cast<std::uint16_t>(static_cast<std::int32_t>(block.GetTabStop(i).position.GetFloat() * kTabScale)))
          .WriteUInt16(0);
  }
  PatchLength(lengthAt);
}

void PPTWriter::RecordLink(const CMVHyperLink& link, bool programAsAddress, std::uint8_t& action, std::uint8_t& type,
                           std::uint32_t& id, std::u16string& program) {
  action = type = 0;
  id = 0;
  const auto n = static_cast<std::uint32_t>(m_hyperlinks.size());
  PptHyperlinkRecord record;
  switch (link.GetKind()) {
    case CMVHyperLink::kFile: {
      const std::u16string* stored = link.GetTargetString();
      const std::u16string text = WithoutQuotes(stored ? *stored : std::u16string());
      if (!programAsAddress) {
        action = 2;  // run a program
        program = text;
        return;
      }
      record = {text, 2};
      type = 8;
      break;
    }
    case CMVHyperLink::kUrl:
      record = {AddressTarget(link.GetTargetText(nullptr)), 2};
      type = 8;
      break;
    case CMVHyperLink::kPage: {
      const int p = m_document->GetPageIndex(m_document->FindPageById(link.GetTargetPageId()));
      if (p < 0) return;
      char text[64];
      std::snprintf(text, sizeof text, "%d%s%d%s%d", p + 256, ",", p + 1, ",Slide ", p + 1);
      record = {mv::Utf8ToUtf16(text), static_cast<std::int32_t>((static_cast<std::uint32_t>(p) << 8) | 0x80000001u)};
      type = 7;
      break;
    }
    default:
      return;
  }
  action = 4;
  id = n + 1;
  m_hyperlinks.push_back(std::move(record));
  m_externalObjects.WriteUInt32(0x0FD7000F);
  m_externalObjects.WriteUInt32(12);
  m_externalObjects.WriteUInt32(0x0FD30000);
  m_externalObjects.WriteUInt32(4);
  m_externalObjects.WriteUInt32(id);
}

std::vector<std::uint8_t> PPTWriter::BuildInteractiveInfo(const CMVHyperLink& link) {
  std::vector<std::uint8_t> bytes;
  if (link.GetKind() == CMVHyperLink::kNone) return bytes;
  std::uint8_t action = 0, type = 0;
  std::uint32_t id = 0;
  std::u16string program;
  RecordLink(link, false, action, type, id, program);
  SvMemoryStream stream(512, 64);
  const auto chars = static_cast<std::uint32_t>(program.size());
  stream.WriteUInt32(0x0FF2000F);
  stream.WriteUInt32(action == 2 ? 2 * chars + 32 : 24);
  stream.WriteUInt32(0x0FF30000);
  stream.WriteUInt32(16);
  stream.WriteUInt32(0);
  stream.WriteUInt32(id);
  for (std::uint8_t b : {action, std::uint8_t{0}, std::uint8_t{0}, std::uint8_t{0}, type, std::uint8_t{0},
                         std::uint8_t{0}, std::uint8_t{0}})
    stream.WriteByte(b);
  if (action == 2) {
    stream.WriteUInt32(0x0FBA0020);
    stream.WriteUInt32(2 * chars);
    for (char16_t c : program) stream.WriteUInt16(c);
  }
  // The mouse-over action: none.
  stream.WriteUInt32(0x0FF2001F);
  stream.WriteUInt32(24);
  stream.WriteUInt32(0x0FF30000);
  stream.WriteUInt32(16);
  for (int i = 0; i < 4; ++i) stream.WriteUInt32(0);
  stream.Flush();
  const std::uint32_t size = stream.Seek(CGStream::kEnd);
  bytes.assign(stream.GetData(), stream.GetData() + size);
  return bytes;
}

void PPTWriter::WriteShapeHyperlink(CMVPaint& object) {
  if (object.GetHyperlink() == 0) return;
  const CMVHyperLink* link = m_document->GetHyperlinkBook()->FindLink(object.GetHyperlink());
  if (link == nullptr) return;
  const std::vector<std::uint8_t> bytes = BuildInteractiveInfo(*link);
  if (bytes.empty()) return;
  m_escher->WriteAtomHeader(static_cast<std::uint32_t>(bytes.size()), ppt::msofbtClientData, 15, 0);
  m_out.WriteBytes(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

void PPTWriter::WriteTextHyperlinks(CMVText& text) {
  if (!text.HasHyperlinks()) return;
  PptEscherEx& x = *m_escher;
  std::int32_t s = 0;
  for (std::int32_t r = 0; r < text.GetCharacterCount(); ++r) {
    const CharFormatSet& run = *text.GetCharacter(r);
    const std::int32_t length = run.GetCount();
    const CMVHyperLink* link = m_document->GetHyperlinkBook()->FindLink(run.GetHyperlink());
    if (link == nullptr) {
      s += length;
      continue;
    }
    // The link is recorded first, so that the action before the range
    // names its own type and entry.
    std::uint8_t action = 0, type = 0;
    std::uint32_t id = 0;
    std::u16string unused;
    RecordLink(*link, true, action, type, id, unused);
    x.BeginContainer(ppt::RT_InteractiveInfo, 0);
    x.WriteAtomHeader(16, ppt::RT_InteractiveInfoAtom, 0, 0);
    WriteInteractiveAtom(m_out, id, action, type);
    x.EndContainer();
    x.WriteAtomHeader(8, ppt::RT_TextInteractiveInfoAtom, 0, 0);
    m_out.WriteUInt32(static_cast<std::uint32_t>(s)).WriteUInt32(static_cast<std::uint32_t>(s + length));
    x.WriteAtomHeader(24, ppt::RT_InteractiveInfo, 15, 0);
    x.WriteAtomHeader(16, ppt::RT_InteractiveInfoAtom, 0, 0);
    m_out.WriteUInt32(0).WriteUInt32(id).WriteUInt8(action).WriteUInt8(0).WriteUInt8(0).WriteUInt8(0);
    m_out.WriteUInt32(type);
    x.WriteAtomHeader(24, ppt::RT_InteractiveInfo, 15, 1);
    x.WriteAtomHeader(16, ppt::RT_InteractiveInfoAtom, 0, 0);
    for (int i = 0; i < 4; ++i) m_out.WriteUInt32(0);
    s += length;
  }
}
