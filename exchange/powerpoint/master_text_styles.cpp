#include "exchange/powerpoint/master_text_styles.h"

#include "exchange/powerpoint/record_types.h"

namespace {

PptTextSheet MakeDefault(std::uint16_t size, std::uint32_t color, bool bullet, std::uint32_t bulletColor,
                         std::uint16_t spaceBefore) {
  PptTextSheet sheet;
  for (PptCharLevel& c : sheet.chars) {
    c.size = size;
    c.color = c.defaultColor = color;
  }
  for (PptParaLevel& p : sheet.paras) {
    p.hasBullet = bullet ? 1 : 0;
    p.bulletColor = bulletColor;
    p.spaceBefore = spaceBefore;
  }
  return sheet;
}

int SourceOf(int textType) { return textType == 6 ? 0 : 1; }

}  // namespace

PptMasterTextStyles::PptMasterTextStyles() {
  m_sheets[0] = std::make_unique<PptTextSheet>(MakeDefault(44, 0x08000003, false, 0x08000003, 0));
  m_sheets[1] = std::make_unique<PptTextSheet>(MakeDefault(32, 0x08000001, true, 0x08000000, 20));
  m_sheets[2] = std::make_unique<PptTextSheet>(MakeDefault(12, 0x08000001, false, 0x08000000, 30));
  m_sheets[3] = std::make_unique<PptTextSheet>(MakeDefault(24, 0x08000001, false, 0x08000000, 0));
  m_sheets[4] = std::make_unique<PptTextSheet>(MakeDefault(24, 0x08000001, false, 0x08000000, 0));
  CopyMissing();
}

void PptMasterTextStyles::CopyMissing() {
  for (int t = 5; t < kTypes; ++t)
    if (!m_sheets[t]) m_sheets[t] = std::make_unique<PptTextSheet>(*m_sheets[SourceOf(t)]);
}

void PptMasterTextStyles::Read(StorageStreamAccessor& accessor, std::uint64_t end, const DffRecordManager& document) {
  SavedPosition saved(accessor);
  for (int t = 5; t < kTypes; ++t) m_sheets[t].reset();
  bool sawType4 = false;
  if (FindRecord(accessor, ppt::RT_TextMasterStyleAtom, end)) {
    DffRecordHeader header;
    while (accessor.Good() && accessor.Tell() < end && ReadRecordHeader(accessor, header) &&
           header.type == ppt::RT_TextMasterStyleAtom) {
      const int t = header.instance;
      if (t < kTypes) {
        if (t >= 5) m_sheets[t] = std::make_unique<PptTextSheet>(*m_sheets[SourceOf(t)]);
        if (t == 4) sawType4 = true;
        ReadLevels(accessor, t, header);
      }
      accessor.ClearResult();
      if (!SkipRecord(accessor, header)) break;
    }
  }
  CopyMissing();
  if (sawType4) return;
  // The environment's style atom stands in for type 4 ("other" text).
  for (std::size_t i = 0; i < document.GetCount(); ++i) {
    const DffRecordHeader& environment = *document.At(i);
    if (environment.type != ppt::RT_Environment) continue;
    accessor.ClearResult();
    accessor.SeekTo(environment.BodyStart());
    DffRecordHeader header;
    if (FindRecord(accessor, ppt::RT_TextMasterStyleAtom, environment.End(), &header)) {
      accessor.SeekTo(header.BodyStart());
      DffRecordHeader asType4 = header;
      asType4.instance = 4;
      ReadLevels(accessor, 4, asType4);
    }
    break;
  }
}

void PptMasterTextStyles::ReadLevels(StorageStreamAccessor& accessor, int t, const DffRecordHeader& header) {
  std::uint16_t count = 0;
  accessor.ReadUInt16(count);
  if (count > kLevels) count = kLevels;
  PptTextSheet& sheet = *m_sheets[t];
  const bool laterType = t >= 5;
  for (int level = 0; level < count && accessor.Good() && accessor.Tell() < header.End(); ++level) {
    if (!laterType && level > 0) {
      sheet.chars[level] = sheet.chars[level - 1];
      sheet.paras[level] = sheet.paras[level - 1];
    }
    if (laterType) {
      std::uint16_t ignored = 0;
      accessor.ReadUInt16(ignored);
    }
    ReadParagraph(accessor, sheet.paras[level], !laterType && level == 0, laterType);
    ReadCharacter(accessor, sheet.chars[level], laterType);
  }
}

void PptMasterTextStyles::ReadParagraph(StorageStreamAccessor& a, PptParaLevel& p, bool firstLayout, bool laterType) {
  std::uint32_t mask = 0;
  a.ReadUInt32(mask);
  std::uint16_t v = 0;
  auto skip16 = [&a] {
    std::uint16_t ignored = 0;
    a.ReadUInt16(ignored);
  };
  if (mask & 0xF) {
    std::uint16_t flags = 0;
    a.ReadUInt16(flags);
    if (mask & 0x1) p.hasBullet = flags & 1;
    const auto given = static_cast<std::uint16_t>(mask & 0xE);
    p.bulletGiven = static_cast<std::uint16_t>((p.bulletGiven & ~given) | (flags & given));
  }
  if (mask & 0x80) a.ReadUInt16(p.bulletChar);
  if (mask & 0x10) a.ReadUInt16(p.bulletFont);
  if (mask & 0x40) a.ReadUInt16(p.bulletSize);
  if (mask & 0x20) {
    std::uint32_t color = 0;
    a.ReadUInt32(color);
    p.bulletColor = color < 0x01000000 ? 0x08000000 : color;
  }
  if (firstLayout) {
    if (mask & 0xF00) {
      a.ReadUInt16(v);
      p.alignment = v & 3;
    }
    if (mask & 0x1000) a.ReadUInt16(p.lineSpacing);
    if (mask & 0x2000) a.ReadUInt16(p.spaceBefore);
    if (mask & 0x4000) a.ReadUInt16(p.spaceAfter);
    if (mask & 0x8000) a.ReadUInt16(p.leftMargin);
    if (mask & 0x10000) a.ReadUInt16(p.indent);
    if (mask & 0x20000) a.ReadUInt16(p.defaultTab);
    if (mask & 0x200000) {
      std::uint16_t n = 0;
      a.ReadUInt16(n);
      if (n != 0) {
        std::uint32_t ignored = 0;
        a.ReadUInt32(ignored);
      }
    }
    for (std::uint32_t bit : {0x40000u, 0x80000u, 0x100000u})
      if (mask & bit) skip16();
    for (int bit = 22; bit < 32 && (mask & (1u << bit)); ++bit) skip16();
    return;
  }
  if (mask & 0x800) {
    a.ReadUInt16(v);
    p.alignment = v & 3;
  }
  if (mask & 0x1000) a.ReadUInt16(p.lineSpacing);
  if (mask & 0x2000) a.ReadUInt16(p.spaceBefore);
  if (mask & 0x4000) a.ReadUInt16(p.spaceAfter);
  if (mask & 0x8000) skip16();
  if (mask & 0x100) a.ReadUInt16(p.leftMargin);
  if (mask & 0x200) skip16();
  if (mask & 0x400) a.ReadUInt16(p.indent);
  if (mask & 0x10000) skip16();
  if (mask & 0x20000) skip16();
  if (laterType) {
    if (mask & 0x40000) skip16();
  } else {
    for (int bit = 18; bit < 32; ++bit)
      if (mask & (1u << bit)) skip16();
  }
}

void PptMasterTextStyles::ReadCharacter(StorageStreamAccessor& a, PptCharLevel& c, bool laterType) {
  std::uint32_t mask = 0;
  a.ReadUInt32(mask);
  if (mask & 0xFFFF) {
    std::uint16_t v = 0;
    a.ReadUInt16(v);
    c.style = static_cast<std::uint16_t>((c.style & ~(mask & 0xFFFF)) | v);
  }
  static constexpr int kFirstOrder[] = {16, 21, 22, 23, 17, 18, 19, 20, 24, 25, 26, 27, 28, 29, 30, 31};
  for (int i = 0; i < 16; ++i) {
    const int bit = laterType ? 16 + i : kFirstOrder[i];
    if ((mask & (1u << bit)) == 0) continue;
    switch (bit) {
      case 16: a.ReadUInt16(c.font); break;
      case 17: a.ReadUInt16(c.size); break;
      case 18: {
        std::uint32_t color = 0;
        a.ReadUInt32(color);
        c.color = color == 0 ? 0x08000000 : color;
        break;
      }
      case 19: a.ReadUInt16(c.position); break;
      case 21: a.ReadUInt16(c.eastAsianFont); break;
      default: {
        std::uint16_t ignored = 0;
        a.ReadUInt16(ignored);
      }
    }
  }
}
