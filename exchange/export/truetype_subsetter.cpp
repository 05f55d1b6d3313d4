#include "exchange/export/truetype_subsetter.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace mv {
namespace {

std::uint16_t BeU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }
std::uint32_t BeU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}
void PutU16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v >> 8);
  out[at + 1] = static_cast<std::uint8_t>(v);
}
void PutU32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  PutU16(out, at, v >> 16);
  PutU16(out, at + 2, v & 0xFFFF);
}

// A checked view of one table: reads past its end answer nothing.
struct Table {
  const std::uint8_t* data = nullptr;
  std::size_t size = 0;
  bool Has(std::size_t offset, std::size_t count) const { return offset <= size && count <= size - offset; }
  std::optional<std::uint16_t> U16(std::size_t offset) const {
    if (!Has(offset, 2)) return std::nullopt;
    return BeU16(data + offset);
  }
  std::optional<std::uint32_t> U32(std::size_t offset) const {
    if (!Has(offset, 4)) return std::nullopt;
    return BeU32(data + offset);
  }
};

// The table directory of one face (of a collection: the face index's).
class FontReader {
 public:
  explicit FontReader(const FontFileData& font) : m_file{font.bytes.data(), font.bytes.size()} {
    std::size_t dir = 0;
    if (m_file.Has(0, 4) && std::string_view(reinterpret_cast<const char*>(m_file.data), 4) == "ttcf") {
      const auto count = m_file.U32(8);
      if (!count || font.faceIndex >= *count) return;
      const auto offset = m_file.U32(12 + 4 * static_cast<std::size_t>(font.faceIndex));
      if (!offset) return;
      // Offsets inside a collection are from the start of the collection file.
      dir = *offset;
    }
    const auto tables = m_file.U16(dir + 4);
    if (!tables || !m_file.Has(dir + 12, 16u * *tables)) return;
    m_directory = dir;
    m_tableCount = *tables;
  }

  std::optional<Table> Find(std::string_view tag) const {
    for (std::size_t i = 0; i < m_tableCount; ++i) {
      const std::uint8_t* entry = m_file.data + m_directory + 12 + 16 * i;
      if (std::string_view(reinterpret_cast<const char*>(entry), 4) != tag) continue;
      const std::uint32_t offset = BeU32(entry + 8), length = BeU32(entry + 12);
      if (!m_file.Has(offset, length)) return std::nullopt;  // table outside the file
      return Table{m_file.data + offset, length};
    }
    return std::nullopt;
  }

 private:
  Table m_file;
  std::size_t m_directory = 0;
  std::size_t m_tableCount = 0;
};

// The format-4 subtable of the first Windows Unicode or symbol record.
class CharMap {
 public:
  bool Load(const FontReader& font) {
    const auto cmap = font.Find("cmap");
    if (!cmap) return false;
    const auto records = cmap->U16(2);
    if (!records) return false;
    for (std::size_t i = 0; i < *records; ++i) {
      const std::size_t at = 4 + 8 * i;
      const auto platform = cmap->U16(at), encoding = cmap->U16(at + 2);
      const auto offset = cmap->U32(at + 4);
      if (!platform || !encoding || !offset) return false;
      if (*platform != 3 || (*encoding != 1 && *encoding != 0)) continue;
      return LoadSubtable(*cmap, *offset);
    }
    return false;
  }

  std::uint16_t Glyph(std::uint32_t c) const {
    std::size_t first = 0;
    return Glyph(c, first);
  }

  // The same lookup for rising codes: `first` carries the scan's start from
  // one call to the next, which is exact only while the end codes ascend (as
  // the format requires); a map that breaks the order is scanned in full.
  std::uint16_t Glyph(std::uint32_t c, std::size_t& first) const {
    if (!m_ascending) first = 0;
    for (std::size_t i = first; i < m_segments; ++i) {
      if (m_end[i] < c) {
        first = i + 1;
        continue;
      }
      if (m_start[i] > c) return 0;
      if (m_rangeOffset[i] == 0) return static_cast<std::uint16_t>((c + m_delta[i]) & 0xFFFF);
      const std::size_t slot = i + m_rangeOffset[i] / 2 + (c - m_start[i]);
      if (slot >= m_rangeAndGlyphs.size()) return 0;  // points outside the subtable
      const std::uint16_t glyph = m_rangeAndGlyphs[slot];
      return glyph == 0 ? 0 : static_cast<std::uint16_t>((glyph + m_delta[i]) & 0xFFFF);
    }
    return 0;
  }

  std::size_t CountCodes() const {
    std::size_t count = 0;
    for (std::size_t i = 0; i < m_segments; ++i) {
      if (m_end[i] < m_start[i]) continue;
      if (m_rangeOffset[i] == 0) {
        count += m_end[i] - m_start[i] + 1u;
        continue;
      }
      for (std::uint32_t c = m_start[i]; c <= m_end[i]; ++c) {
        const std::size_t slot = i + m_rangeOffset[i] / 2 + (c - m_start[i]);
        if (slot < m_rangeAndGlyphs.size() && m_rangeAndGlyphs[slot] != 0) ++count;
      }
    }
    return count;
  }

 private:
  bool LoadSubtable(const Table& cmap, std::uint32_t offset) {
    const auto format = cmap.U16(offset), length = cmap.U16(offset + 2), segX2 = cmap.U16(offset + 6);
    if (!format || *format != 4 || !length || !segX2 || *segX2 == 0 || (*segX2 & 1)) return false;
    // Large maps overflow the 16-bit length: trust the table's end instead
    // when the stated length is too short for the arrays.
    const std::size_t available = cmap.size - offset;
    m_segments = *segX2 / 2u;
    const std::size_t arrays = 16 + 8 * m_segments;
    std::size_t end = std::max<std::size_t>(*length, arrays);
    if (end > available) end = available;
    if (arrays > end) return false;
    const std::uint8_t* base = cmap.data + offset;
    m_end.resize(m_segments);
    m_start.resize(m_segments);
    m_delta.resize(m_segments);
    m_rangeOffset.resize(m_segments);
    for (std::size_t i = 0; i < m_segments; ++i) {
      m_end[i] = BeU16(base + 14 + 2 * i);
      m_start[i] = BeU16(base + 16 + 2 * m_segments + 2 * i);
      m_delta[i] = BeU16(base + 16 + 4 * m_segments + 2 * i);
      m_rangeOffset[i] = BeU16(base + 16 + 6 * m_segments + 2 * i);
    }
    m_ascending = std::is_sorted(m_end.begin(), m_end.end());
    // The range offsets and the glyph array as one array, as the offsets count.
    for (std::size_t at = 16 + 6 * m_segments; at + 2 <= end; at += 2) m_rangeAndGlyphs.push_back(BeU16(base + at));
    return true;
  }

  std::size_t m_segments = 0;
  bool m_ascending = false;
  std::vector<std::uint16_t> m_end, m_start, m_delta, m_rangeOffset, m_rangeAndGlyphs;
};

void ReadSubfamily(const FontReader& font, CFontDesc& desc) {
  desc.realBold = 0;
  desc.realItalic = 0;
  const auto name = font.Find("name");
  if (!name) return;
  const auto count = name->U16(2), storage = name->U16(4);
  if (!count || !storage) return;
  for (std::size_t i = 0; i < *count; ++i) {
    const std::size_t at = 6 + 12 * i;
    const auto id = name->U16(at + 6), length = name->U16(at + 8), offset = name->U16(at + 10);
    if (!id || !length || !offset) return;
    if (*id != 2) continue;
    const std::size_t start = static_cast<std::size_t>(*storage) + *offset;
    if (!name->Has(start, *length)) continue;
    const std::string_view text(reinterpret_cast<const char*>(name->data + start), *length);
    if (text.find("Bold") != std::string_view::npos) desc.realBold = 1;
    if (text.find("Italic") != std::string_view::npos) desc.realItalic = 1;
    if (desc.realBold || desc.realItalic) return;
  }
}

// Advance widths in 1/1000 em from "hmtx"; 1000 when the font has none.
void ReadWidths(const FontReader& font, const CharMap& map, CPDFFontDesc& desc) {
  const auto head = font.Find("head"), hhea = font.Find("hhea"), hmtx = font.Find("hmtx");
  const std::uint32_t unitsPerEm = head ? head->U16(18).value_or(0) : 0;
  const std::uint32_t metrics = hhea ? hhea->U16(34).value_or(0) : 0;
  for (std::size_t i = 0; i < desc.usedChars.size(); ++i) {
    desc.widths[i] = 1000;
    if (unitsPerEm == 0 || metrics == 0 || !hmtx) continue;
    const std::size_t glyph = std::min<std::size_t>(map.Glyph(desc.usedChars[i]), metrics - 1u);
    if (const auto advance = hmtx->U16(4 * glyph))
      desc.widths[i] = static_cast<std::int32_t>(*advance * 1000u / unitsPerEm);
  }
}

class GlyphTables {
 public:
  bool Load(const FontReader& font) {
    const auto head = font.Find("head"), maxp = font.Find("maxp");
    const auto loca = font.Find("loca"), glyf = font.Find("glyf");
    if (!head || !maxp || !loca || !glyf) return false;
    const auto format = head->U16(50), glyphs = maxp->U16(4);
    if (!format || !glyphs) return false;
    m_long = *format != 0;
    m_glyphCount = *glyphs;
    m_loca = *loca;
    m_glyf = *glyf;
    return m_loca.Has(0, (m_glyphCount + 1u) * (m_long ? 4u : 2u));
  }

  // The glyph's bytes in "glyf"; empty for an empty or broken glyph.
  std::span<const std::uint8_t> Data(std::uint32_t glyph) const {
    if (glyph >= m_glyphCount) return {};
    const std::uint32_t start = Location(glyph), end = Location(glyph + 1);
    if (end <= start || !m_glyf.Has(start, end - start)) return {};
    return {m_glyf.data + start, end - start};
  }

  std::uint32_t GlyphCount() const { return m_glyphCount; }
  bool LongOffsets() const { return m_long; }

 private:
  std::uint32_t Location(std::uint32_t glyph) const {
    return m_long ? BeU32(m_loca.data + 4 * glyph) : 2u * BeU16(m_loca.data + 2 * glyph);
  }

  bool m_long = false;
  std::uint32_t m_glyphCount = 0;
  Table m_loca, m_glyf;
};

// Adds the components of composite glyphs and theirs in turn. A glyph
// already in the set is not walked again, which also cuts reference cycles;
// an explicit stack keeps a crafted chain of composites off the call stack.
void CloseComposites(const GlyphTables& glyphs, std::set<std::uint32_t>& kept) {
  std::vector<std::uint32_t> pending(kept.begin(), kept.end());
  while (!pending.empty()) {
    const std::uint32_t glyph = pending.back();
    pending.pop_back();
    const auto data = glyphs.Data(glyph);
    if (data.size() < 10 || static_cast<std::int16_t>(BeU16(data.data())) >= 0) continue;
    for (std::size_t at = 10; at + 4 <= data.size();) {
      const std::uint16_t flags = BeU16(data.data() + at);
      const std::uint16_t component = BeU16(data.data() + at + 2);
      if (component < glyphs.GlyphCount() && kept.insert(component).second) pending.push_back(component);
      at += 6;
      if (flags & 0x01) at += 2;
      if (flags & 0x08)
        at += 2;
      else if (flags & 0x40)
        at += 4;
      else if (flags & 0x80)
        at += 8;
      if (!(flags & 0x20)) break;
    }
  }
}

std::uint32_t Checksum(std::span<const std::uint8_t> bytes) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    std::uint8_t word[4] = {};
    for (std::size_t j = 0; j < 4 && i + j < bytes.size(); ++j) word[j] = bytes[i + j];
    sum += BeU32(word);
  }
  return sum;
}

bool BuildSubset(const FontReader& font, const std::set<std::uint32_t>& used, std::vector<std::uint8_t>& out) {
  GlyphTables glyphs;
  if (!glyphs.Load(font)) return false;
  std::set<std::uint32_t> kept;
  for (const std::uint32_t g : used)
    if (g < glyphs.GlyphCount()) kept.insert(g);
  CloseComposites(glyphs, kept);

  std::vector<std::uint8_t> glyf;
  std::vector<std::uint32_t> newStart(glyphs.GlyphCount() + 1u, 0);
  for (const std::uint32_t g : kept) {
    glyf.resize((glyf.size() + 3) & ~std::size_t{3}, 0);
    newStart[g] = static_cast<std::uint32_t>(glyf.size());
    const auto data = glyphs.Data(g);
    glyf.insert(glyf.end(), data.begin(), data.end());
  }
  glyf.resize((glyf.size() + 3) & ~std::size_t{3}, 0);
  // A glyph that is not kept is empty: it starts where the next kept one does.
  std::vector<std::uint32_t> location(glyphs.GlyphCount() + 1u);
  std::uint32_t next = static_cast<std::uint32_t>(glyf.size());
  for (std::uint32_t g = glyphs.GlyphCount() + 1u; g-- > 0;) {
    if (g < glyphs.GlyphCount() && kept.count(g)) next = newStart[g];
    location[g] = next;
  }
  if (!glyphs.LongOffsets() && glyf.size() / 2 > 0xFFFF) return false;  // short offsets cannot reach
  const std::size_t entrySize = glyphs.LongOffsets() ? 4 : 2;
  std::vector<std::uint8_t> loca(location.size() * entrySize);
  for (std::size_t g = 0; g < location.size(); ++g) {
    if (glyphs.LongOffsets())
      PutU32(loca, 4 * g, location[g]);
    else
      PutU16(loca, 2 * g, location[g] / 2);
  }

  static constexpr std::array<std::string_view, 9> kTags = {"cvt ", "fpgm", "glyf", "head", "hhea",
                                                            "hmtx", "loca", "maxp", "prep"};
  std::vector<std::pair<std::string_view, std::span<const std::uint8_t>>> tables;
  for (const std::string_view tag : kTags) {
    if (tag == "glyf") {
      tables.emplace_back(tag, glyf);
    } else if (tag == "loca") {
      tables.emplace_back(tag, loca);
    } else if (const auto table = font.Find(tag)) {
      tables.emplace_back(tag, std::span<const std::uint8_t>(table->data, table->size));
    }
  }
  const auto n = static_cast<std::uint32_t>(tables.size());
  std::uint32_t selector = 0;
  while ((2u << selector) <= n) ++selector;
  const std::uint32_t searchRange = (1u << selector) * 16;
  out.assign(12 + 16 * tables.size(), 0);
  PutU32(out, 0, 0x00010000);
  PutU16(out, 4, n);
  PutU16(out, 6, searchRange);
  PutU16(out, 8, selector);
  PutU16(out, 10, n * 16 - searchRange);
  for (std::size_t i = 0; i < tables.size(); ++i) {
    const auto& [tag, bytes] = tables[i];
    out.resize((out.size() + 3) & ~std::size_t{3}, 0);
    const std::size_t entry = 12 + 16 * i;
    std::copy(tag.begin(), tag.end(), out.begin() + static_cast<std::ptrdiff_t>(entry));
    PutU32(out, entry + 4, Checksum(bytes));
    PutU32(out, entry + 8, static_cast<std::uint32_t>(out.size()));
    PutU32(out, entry + 12, static_cast<std::uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
  }
  out.resize((out.size() + 3) & ~std::size_t{3}, 0);
  return true;
}

}  // namespace

bool SubsetFontData(const FontFileData& data, std::vector<std::uint16_t>& cidToGid, CPDFFontDesc& desc) {
  desc.widths.assign(desc.usedChars.size(), 0);
  desc.subsetData.clear();
  const FontReader font(data);
  ReadSubfamily(font, desc);
  CharMap map;
  if (!map.Load(font) || map.CountCodes() == 0) return false;
  cidToGid.assign(kCidToGidEntries, 0);
  std::set<std::uint32_t> used = {0};
  const std::set<char16_t> shown(desc.usedChars.begin(), desc.usedChars.end());
  std::size_t segment = 0;
  for (std::uint32_t c = 0; c < kCidToGidEntries; ++c) {
    cidToGid[c] = map.Glyph(c, segment);
    if (shown.count(static_cast<char16_t>(c))) used.insert(cidToGid[c]);
  }
  ReadWidths(font, map, desc);
  // Even a font that shows only missing glyphs gets a real font program (its
  // .notdef): an empty embedded file is not a font at all.
  return BuildSubset(font, used, desc.subsetData);
}

}  // namespace mv

bool SubsetFont(std::vector<std::uint16_t>& cidToGid, CPDFFontDesc& desc, const mv::FontSource& source) {
  const mv::FontFileData data = source(desc.faceName, desc.style, desc.languageFlag != 0);
  if (data.bytes.empty()) throw mv::FontDataError("Failed font size");
  return mv::SubsetFontData(data, cidToGid, desc);
}
