// The text-block and paragraph attribute groups that texts and named styles
// carry: their cells and defaults, copying, the two layout rules that read
// them, and applying or detaching a named style (styled formulas).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/property_cells.h"
#include "platform/base/lifetime.h"

class CMVSIOwner;
class CMVUndoManager;

struct CMVTabStop {
  // Both cells, value and formula.
  void CopyFrom(const CMVTabStop& other);

  CMVByteProp alignment;  // 40 Tab.Align%d
  CMVFloatProp position;  // 41 Tab.Pos%d, document units
};

class CMVTextBlockProps {
 public:
  static constexpr float kDefaultTabStop = 127.0f;  // 12.7 mm

  CMVTextBlockProps();
  CMVTextBlockProps(const CMVTextBlockProps&) = delete;
  CMVTextBlockProps& operator=(const CMVTextBlockProps&) = delete;

  // The built-in values (no tab stops) that a text without a block of its
  // own answers.
  static const CMVTextBlockProps& Defaults();
  // Every single cell without a formula or flag holds the defaults' value,
  // and there is no tab stop.
  bool IsDefault() const;
  // The single cell of a number (33-39, 164); null for others.
  CMVProperty* Cell(int number);

  // Link copies (value and formula) of every cell, the tab-stop list made as
  // long as the other's.
  void CopyFrom(const CMVTextBlockProps& other);
  // With a style name, every unlocked cell of the group follows that style;
  // without one, the styled formulas are removed and the cells keep their
  // values.
  void ApplyStyle(const std::optional<std::u16string>& styleName, CMVSIOwner& owner, CMVUndoManager* undo);

  // Script ADDTABSTOP: a tab stop one default step after the last one.
  CMVTabStop& AddTabStop();
  // Script REMOVETABSTOP (1-based); out-of-range numbers change nothing.
  // Returns the number of tab stops left.
  std::int32_t RemoveTabStop(std::int32_t n);
  std::int32_t GetTabStopCount() const { return static_cast<std::int32_t>(m_tabStops.size()); }
  // The default tab stop or a cell of any tab stop.
  bool IsTabCell(const CMVProperty* cell) const;
  // Any cell of the group, tab cells included.
  bool OwnsCell(const CMVProperty* cell) const;
  CMVTabStop& GetTabStop(std::int32_t index) { return *m_tabStops[static_cast<std::size_t>(index)]; }
  const CMVTabStop& GetTabStop(std::int32_t index) const { return *m_tabStops[static_cast<std::size_t>(index)]; }

  CMVByteProp verticalAlign;  // 33 VerticalAlign
  CMVFloatProp leftMargin;    // 36 LeftMargin
  CMVFloatProp rightMargin;   // 37 RightMargin
  CMVFloatProp topMargin;     // 34 TopMargin
  CMVFloatProp bottomMargin;  // 35 BottomMargin
  CMVColorProp background;    // 38 TextBkgnd
  CMVByteProp backgroundAlpha;  // 164 TextBkgndAlpha
  CMVFloatProp defaultTabStop;  // 39 DefTabStop

 private:
  std::vector<std::unique_ptr<CMVTabStop>> m_tabStops;
};

class CMVParaProps : public CMVLifetime {
 public:
  // Horizontal alignment values.
  static constexpr std::uint8_t kLeft = 0;
  static constexpr std::uint8_t kCentre = 1;
  static constexpr std::uint8_t kRight = 2;

  // Bullet kinds.
  static constexpr std::uint8_t kNoBullet = 0;
  static constexpr std::uint8_t kCharBullet = 1;
  static constexpr char16_t kDefaultBulletChar = u'\u2022';
  // Bullet font: the font of the paragraph's first character.
  static constexpr std::int32_t kTextFont = -1;

  CMVParaProps();
  CMVParaProps(const CMVParaProps&) = delete;
  CMVParaProps& operator=(const CMVParaProps&) = delete;

  void CopyFrom(const CMVParaProps& other);
  bool ContainsCell(const CMVProperty* cell) const;
  // Takes the row's cells out of the owner's graph before the row goes.
  void RemoveFromGraph(CMVSIOwner& text, CMVUndoManager* undo);
  // Where a line of `lineWidth` starts in `availableWidth`; never negative.
  double AlignmentOffset(double availableWidth, double lineWidth) const;
  // The line height: natural (0), a multiple of `size` (positive) or a
  // percentage of the natural height (negative).
  double LineSpacing(double naturalHeight, double size) const;
  // Clears bit 0 of `flags` when the two rows' alignments differ.
  void SameAlignment(const CMVParaProps& other, std::uint32_t& flags) const;
  void ApplyStyle(const std::optional<std::u16string>& styleName, CMVSIOwner& owner, CMVUndoManager* undo);

  CMVRefLongProp charCount;     // 98 Para.Count%d
  CMVFloatProp leftIndent;      // 95 Para.LeftInd%d
  CMVFloatProp rightIndent;     // 96 Para.RightInd%d
  CMVFloatProp firstIndent;     // 94 Para.FirstInd%d
  CMVFloatProp spaceBefore;     // 99 Para.BeforeSpacing%d
  CMVFloatProp spaceAfter;      // 100 Para.AfterSpacing%d
  CMVFloatProp lineSpacing;     // 101 Para.LineSpacing%d
  CMVByteProp horizontalAlign;  // 97 Para.HAlign%d
  // The bullet stands where the first line starts (left plus first-line
  // indent); a hanging first-line indent leaves the text at the left indent.
  // Font, size and colour not given follow the paragraph's first character.
  CMVByteProp bullet;         // 168 Para.Bullet%d, kNoBullet or kCharBullet
  CMVIntProp bulletChar;      // 169 Para.BulletChar%d, a UTF-16 unit
  CMVIntProp bulletFont;      // 170 Para.BulletFont%d, a font number or kTextFont
  CMVShortProp bulletSize;    // 171 Para.BulletSize%d, percent of the text size
  CMVColorProp bulletColor;   // 172 Para.BulletColor%d, no colour: the text's

  bool HasBullet() const { return bullet.GetByte() == kCharBullet && bulletChar.GetInt() > 0; }
  // The five bullet cells in number order (168-172), as stored.
  std::array<CMVProperty*, 5> BulletCells() { return {&bullet, &bulletChar, &bulletFont, &bulletSize, &bulletColor}; }
};

namespace mv {

// One cell of an attribute group that an apply-style operation handles.
struct StyledCell {
  CMVProperty* cell;
  std::int32_t number;
  const char16_t* function;  // "_STYLED_...(" text
};
// Writes the styled formula of `styleName` into each unlocked cell, or, with
// no name, removes the styled formulas of the cells.
void ApplyStyleToCells(const std::vector<StyledCell>& cells, const std::optional<std::u16string>& styleName,
                       CMVSIOwner& owner, CMVUndoManager* undo);

}  // namespace mv
