// PptMasterTextStyles: the default character and paragraph attributes of
// the nine text types and five outline levels, read from the text master
// style atoms of the main master.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "exchange/powerpoint/records.h"

struct PptCharLevel {
  std::uint32_t defaultColor = 0;  // as constructed
  std::uint32_t color = 0;         // the level's colour value
  std::uint16_t style = 0;         // bold 0x1, italic 0x2, underline 0x4
  std::uint16_t font = 0;
  std::uint16_t eastAsianFont = 0xFFFF;
  std::uint16_t size = 0;
  std::uint16_t position = 0;
};

struct PptParaLevel {
  // Bullet flags beside has-bullet: which of the bullet's font (0x2), colour
  // (0x4) and size (0x8) the level gives; the others follow the text.
  static constexpr std::uint16_t kBulletHasFont = 0x2, kBulletHasColor = 0x4, kBulletHasSize = 0x8;
  std::uint16_t bulletGiven = 0;
  std::uint32_t hasBullet = 0;
  std::uint16_t bulletChar = 0x2022, bulletFont = 0, bulletSize = 100;
  std::uint32_t bulletColor = 0;
  std::uint16_t alignment = 1, lineSpacing = 100, spaceBefore = 0, spaceAfter = 0, leftMargin = 0, indent = 0,
                defaultTab = 576;
};

struct PptTextSheet {
  std::array<PptCharLevel, 5> chars;
  std::array<PptParaLevel, 5> paras;
};

class PptMasterTextStyles {
 public:
  static constexpr int kTypes = 9, kLevels = 5;

  PptMasterTextStyles();
  // From the position (restored afterwards) up to `end`: the main master's
  // body. `document` is the document container's record list.
  void Read(StorageStreamAccessor& accessor, std::uint64_t end, const DffRecordManager& document);
  const PptTextSheet& Sheet(int textType) const { return *m_sheets[textType]; }

 private:
  void ReadLevels(StorageStreamAccessor& accessor, int textType, const DffRecordHeader& header);
  static void ReadParagraph(StorageStreamAccessor& accessor, PptParaLevel& level, bool firstLayout, bool laterType);
  static void ReadCharacter(StorageStreamAccessor& accessor, PptCharLevel& level, bool laterType);
  void CopyMissing();

  std::array<std::unique_ptr<PptTextSheet>, kTypes> m_sheets;
};
