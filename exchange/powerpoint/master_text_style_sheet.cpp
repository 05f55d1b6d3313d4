#include "exchange/powerpoint/master_text_style_sheet.h"

#include "exchange/powerpoint/escher_writer.h"
#include "exchange/powerpoint/record_types.h"

namespace {

bool IsBodyType(int type) { return type == 1 || type == 5 || type == 7 || type == 8; }

}  // namespace

MasterTextStyleSheet::MasterTextStyleSheet(std::uint16_t defaultTabSize) {
  static constexpr std::uint16_t kBullets[5] = {0x2022, 0x2013, 0x2022, 0x2013, 0x00BB};
  static constexpr std::uint16_t kMargins[5] = {216, 468, 720, 1008, 1296};
  static constexpr std::uint16_t kBodySizes[5] = {32, 28, 24, 20, 20};
  for (int type = 0; type < kTypes; ++type) {
    Sheet& sheet = m_sheets[static_cast<std::size_t>(type)];
    const bool body = IsBodyType(type);
    for (std::size_t level = 0; level < 5; ++level) {
      ParaLevel& para = sheet.paras[level];
      para.hasBullet = body ? 1 : 0;
      para.bulletChar = kBullets[level];
      para.spaceBefore = body ? 20 : (type == 2 ? 30 : 0);
      para.leftMargin = level == 0 && !body ? 0 : kMargins[level];
      para.indent = static_cast<std::uint16_t>(288 * level);
      para.defaultTab = defaultTabSize;
      CharLevel& chars = sheet.chars[level];
      if (type == 0 || type == 6) chars.size = 44;
      else if (type == 2) chars.size = 12;
      else if (type == 4) chars.size = 24;
      else chars.size = kBodySizes[level];
    }
  }
}

void MasterTextStyleSheet::Write(StorageStreamAccessor& output, PptEscherEx& writer) const {
  for (int type : {0, 1, 2, 4, 5, 6, 7, 8}) {
    const Sheet& sheet = m_sheets[static_cast<std::size_t>(type)];
    writer.BeginDeferredAtom();
    output.WriteUInt16(5);
    for (std::uint16_t level = 0; level < 5; ++level) {
      if (type >= 5) output.WriteUInt16(level);
      WriteParagraph(output, sheet.paras[level], level == 0 && type <= 4);
      WriteCharacter(output, sheet.chars[level], type >= 5);
    }
    writer.EndDeferredAtom(ppt::RT_TextMasterStyleAtom, 0, static_cast<std::uint16_t>(type));
  }
}

void MasterTextStyleSheet::WriteParagraph(StorageStreamAccessor& output, const ParaLevel& level, bool longMask) {
  output.WriteUInt32(longMask ? 0x003FFDFF : 0x00007DFF);
  output.WriteUInt16(static_cast<std::uint16_t>(14 + (level.hasBullet ? 1 : 0)));
  output.WriteUInt16(level.bulletChar).WriteUInt16(level.bulletFont).WriteUInt16(level.bulletSize);
  output.WriteUInt32(level.bulletColor);
  for (std::uint16_t v : {level.alignment, level.lineSpacing, level.spaceBefore, level.spaceAfter, level.leftMargin,
                          level.indent})
    output.WriteUInt16(v);
  if (longMask) {
    // Default tab, no tab stops, font alignment, wrap flags, direction.
    for (std::uint16_t v : {level.defaultTab, std::uint16_t{0}, std::uint16_t{0}, std::uint16_t{2}, std::uint16_t{0}})
      output.WriteUInt16(v);
  }
}

void MasterTextStyleSheet::WriteCharacter(StorageStreamAccessor& output, const CharLevel& level, bool laterType) {
  if (laterType) {
    output.WriteUInt32(0x0007FFFF).WriteUInt16(level.style).WriteUInt16(level.font).WriteUInt16(level.size);
    output.WriteUInt32(level.color);
    return;
  }
  output.WriteUInt32(0x00EFFFFF).WriteUInt16(level.style).WriteUInt16(level.font).WriteUInt16(level.eastAsianFont);
  output.WriteUInt16(0xFFFF).WriteUInt16(0xFFFF).WriteUInt16(level.size);
  output.WriteUInt32(level.color).WriteUInt16(level.position);
}
