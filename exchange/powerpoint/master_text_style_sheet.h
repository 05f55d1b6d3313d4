// MasterTextStyleSheet: the fixed defaults of the five outline levels of
// every text type that the presentation writer gives its main master (one
// text master style atom per type; type 3 has none).
#pragma once

#include <array>
#include <cstdint>

class PptEscherEx;
class StorageStreamAccessor;

class MasterTextStyleSheet {
 public:
  struct CharLevel {
    std::uint16_t style = 0, font = 0, eastAsianFont = 0xFFFF, size = 0, position = 0;
    std::uint32_t color = 0xFE000000;  // the RGB form: black
  };
  struct ParaLevel {
    std::uint32_t hasBullet = 0;
    std::uint16_t bulletChar = 0x2022, bulletFont = 0, bulletSize = 100;
    std::uint32_t bulletColor = 0xFE000000;
    std::uint16_t alignment = 0, lineSpacing = 100, spaceBefore = 0, spaceAfter = 0, leftMargin = 0, indent = 0,
                  defaultTab = 0;
  };
  struct Sheet {
    std::array<ParaLevel, 5> paras;
    std::array<CharLevel, 5> chars;
  };
  static constexpr int kTypes = 9;

  explicit MasterTextStyleSheet(std::uint16_t defaultTabSize);
  // The eight records, types 0 to 8 without 3.
  void Write(StorageStreamAccessor& output, PptEscherEx& writer) const;
  const Sheet& GetSheet(int textType) const { return m_sheets[static_cast<std::size_t>(textType)]; }

 private:
  static void WriteParagraph(StorageStreamAccessor& output, const ParaLevel& level, bool longMask);
  static void WriteCharacter(StorageStreamAccessor& output, const CharLevel& level, bool laterType);

  std::array<Sheet, kTypes> m_sheets;
};
