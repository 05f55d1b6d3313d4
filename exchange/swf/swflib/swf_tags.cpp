#include "exchange/swf/swflib/swf_tags.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace swf {

void ShowFrame::Write(BitWriter& out) const { WriteTagHeader(out, kTagShowFrame, 0, false); }

void FrameLabel::Write(BitWriter& out) const {
  BitWriter body;
  body.String(m_name);
  WriteTag(out, kTagFrameLabel, body.Data());
}

void RemoveObject::Write(BitWriter& out) const {
  BitWriter body;
  body.U16(m_characterId);
  body.U16(m_depth);
  WriteTag(out, kTagRemoveObject, body.Data());
}

void RemoveObject2::Write(BitWriter& out) const {
  BitWriter body;
  body.U16(m_depth);
  WriteTag(out, kTagRemoveObject2, body.Data());
}

void DoAction::Write(BitWriter& out) const {
  BitWriter body;
  WriteActions(body, m_actions);
  WriteTag(out, kTagDoAction, body.Data());
}

ClipAction& PlaceObject2::AddClipAction(std::uint16_t events) {
  clipActions.push_back(ClipAction{events, {}});
  return clipActions.back();
}

void PlaceObject2::Write(BitWriter& out) const {
  BitWriter body;
  body.UB(clipActions.empty() ? 0 : 1, 1);
  body.UB(clipDepth ? 1 : 0, 1);
  body.UB(name ? 1 : 0, 1);
  body.UB(ratio ? 1 : 0, 1);
  body.UB(colorTransform ? 1 : 0, 1);
  body.UB(matrix ? 1 : 0, 1);
  body.UB(characterId ? 1 : 0, 1);
  body.UB(move ? 1 : 0, 1);
  body.U16(depth);
  if (characterId) body.U16(*characterId);
  if (matrix) WriteMatrix(body, *matrix);
  if (colorTransform) WriteCxForm(body, *colorTransform);
  if (ratio) body.U16(*ratio);
  if (clipDepth) body.U16(*clipDepth);
  if (name) body.String(*name);
  if (!clipActions.empty()) {
    body.U16(0);
    std::uint16_t all = 0;
    for (const ClipAction& c : clipActions) all = static_cast<std::uint16_t>(all | c.events);
    body.U16(all);
    for (const ClipAction& c : clipActions) {
      body.U16(c.events);
      body.U32(static_cast<std::uint32_t>(ActionBytes(c.actions)));
      WriteActions(body, c.actions);
    }
    body.U16(0);
  }
  WriteTag(out, kTagPlaceObject2, body.Data(), !clipActions.empty());
}

Tag& DefineSprite::Append(std::unique_ptr<Tag> tag) {
  m_tags.push_back(std::move(tag));
  return *m_tags.back();
}

std::uint16_t DefineSprite::FrameCount() const {
  return static_cast<std::uint16_t>(
      std::count_if(m_tags.begin(), m_tags.end(), [](const auto& t) { return t->IsShowFrame(); }));
}

void DefineSprite::Write(BitWriter& out) const {
  BitWriter body;
  body.U16(Id());
  body.U16(FrameCount());
  for (const auto& t : m_tags) t->Write(body);
  WriteTagHeader(body, kTagEnd, 0, false);
  WriteTag(out, kTagDefineSprite, body.Data());
}

void DefineButton2::Write(BitWriter& out) const {
  BitWriter body;
  body.U16(Id());
  body.U8(trackAsMenu ? 1 : 0);
  BitWriter characters;
  for (const ButtonRecord& r : this->records) {
    characters.UB(0, 4);
    characters.UB(r.hitTest ? 1 : 0, 1);
    characters.UB(r.down ? 1 : 0, 1);
    characters.UB(r.over ? 1 : 0, 1);
    characters.UB(r.up ? 1 : 0, 1);
    characters.U16(r.characterId);
    characters.U16(r.depth);
    WriteMatrix(characters, r.matrix);
    WriteCxForm(characters, r.colorTransform);
  }
  characters.U8(0);  // CharacterEndFlag
  // ActionOffset counts from its own first byte to the first condition.
  body.U16(conditions.empty() ? 0 : static_cast<std::uint16_t>(2 + characters.Size()));
  body.Bytes(characters.Data());
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    const ButtonCondAction& c = conditions[i];
    const std::size_t size = 4 + ActionBytes(c.actions);
    body.U16(i + 1 == conditions.size() ? 0 : static_cast<std::uint16_t>(size));
    body.U8(static_cast<std::uint8_t>(c.conditions & 0xFF));
    body.U8(static_cast<std::uint8_t>(c.conditions >> 8));
    WriteActions(body, c.actions);
  }
  WriteTag(out, kTagDefineButton2, body.Data());
}

DefineBitsLossless::DefineBitsLossless(std::uint16_t id, bool withAlpha, std::uint8_t format, std::uint16_t width,
                                       std::uint16_t height, std::vector<Rgba> colorTable,
                                       std::vector<std::uint8_t> pixels)
    : DefinitionTag(id), m_withAlpha(withAlpha), m_format(format), m_width(width), m_height(height) {
  std::vector<std::uint8_t> raw;
  for (const Rgba& c : colorTable) {
    raw.insert(raw.end(), {c.r, c.g, c.b});
    if (withAlpha) raw.push_back(c.a);
  }
  if (format == 3) {
    // Colour-mapped rows are padded to whole 32-bit words.
    const std::size_t stride = (static_cast<std::size_t>(width) + 3) / 4 * 4;
    for (std::size_t y = 0; y < height; ++y) {
      const auto row = pixels.begin() + static_cast<std::ptrdiff_t>(y * width);
      raw.insert(raw.end(), row, row + width);
      raw.insert(raw.end(), stride - width, 0);
    }
    m_colorTableSize = static_cast<std::uint8_t>(colorTable.empty() ? 0 : colorTable.size() - 1);
  } else {
    raw.insert(raw.end(), pixels.begin(), pixels.end());
  }
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  m_compressed.resize(size);
  if (compress2(m_compressed.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    throw std::runtime_error("bitmap data could not be compressed");
  m_compressed.resize(size);
}

void DefineBitsLossless::Write(BitWriter& out) const {
  BitWriter body;
  body.U16(Id());
  body.U8(m_format);
  body.U16(m_width);
  body.U16(m_height);
  if (m_format == 3) body.U8(m_colorTableSize);
  body.Bytes(m_compressed);
  WriteTag(out, m_withAlpha ? kTagDefineBitsLossless2 : kTagDefineBitsLossless, body.Data());
}

void DefineBitsJpeg2::Write(BitWriter& out) const {
  BitWriter body;
  body.U16(Id());
  body.Bytes(m_data);
  WriteTag(out, kTagDefineBitsJpeg2, body.Data());
}

void DefineFont::Write(BitWriter& out) const {
  BitWriter shapes;
  std::vector<std::size_t> offsets;
  for (const ShapeRecords& glyph : m_glyphs) {
    offsets.push_back(shapes.Size());
    WriteGlyphShape(shapes, glyph);
  }
  BitWriter body;
  body.U16(Id());
  const std::size_t table = 2 * m_glyphs.size();
  for (std::size_t offset : offsets) body.U16(static_cast<std::uint16_t>(table + offset));
  body.Bytes(shapes.Data());
  WriteTag(out, kTagDefineFont, body.Data());
}

void DefineFontInfo::Write(BitWriter& out) const {
  BitWriter body;
  body.U16(m_fontId);
  const std::string name = m_name.substr(0, 255);
  body.U8(static_cast<std::uint8_t>(name.size()));
  body.Bytes(reinterpret_cast<const std::uint8_t*>(name.data()), name.size());
  const bool wide = std::any_of(m_codes.begin(), m_codes.end(), [](std::uint16_t c) { return c > 0xFF; });
  body.U8(wide ? m_flags | kWideCodes : m_flags);
  for (std::uint16_t code : m_codes) {
    if (wide)
      body.U16(code);
    else
      body.U8(static_cast<std::uint8_t>(code));
  }
  WriteTag(out, kTagDefineFontInfo, body.Data());
}

void DefineText2::Write(BitWriter& out) const {
  int advanceBits = 0;
  for (const TextRecord& r : m_records)
    for (const GlyphEntry& g : r.glyphs) advanceBits = std::max(advanceBits, SignedBits(g.advance));
  BitWriter body;
  body.U16(Id());
  WriteRect(body, m_bounds);
  WriteMatrix(body, m_matrix);
  body.U8(static_cast<std::uint8_t>(m_glyphBits));
  body.U8(static_cast<std::uint8_t>(advanceBits));
  for (const TextRecord& r : m_records) {
    // A record holds at most 255 glyphs; the rest follow in style-less records.
    std::size_t done = 0;
    do {
      const bool first = done == 0;
      body.UB(1, 1);
      body.UB(0, 3);
      body.UB(first && r.fontId ? 1 : 0, 1);
      body.UB(first && r.color ? 1 : 0, 1);
      body.UB(first && r.yOffset ? 1 : 0, 1);
      body.UB(first && r.xOffset ? 1 : 0, 1);
      if (first && r.fontId) body.U16(*r.fontId);
      if (first && r.color) WriteRgba(body, *r.color);
      if (first && r.xOffset) body.S16(*r.xOffset);
      if (first && r.yOffset) body.S16(*r.yOffset);
      if (first && r.fontId) body.U16(r.textHeight);
      const std::size_t count = std::min<std::size_t>(255, r.glyphs.size() - done);
      body.U8(static_cast<std::uint8_t>(count));
      for (std::size_t i = done; i < done + count; ++i) {
        body.UB(r.glyphs[i].index, m_glyphBits);
        body.SB(r.glyphs[i].advance, advanceBits);
      }
      body.Align();
      done += count;
    } while (done < r.glyphs.size());
  }
  body.U8(0);
  WriteTag(out, kTagDefineText2, body.Data());
}

}  // namespace swf
