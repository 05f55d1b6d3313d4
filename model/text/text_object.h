// CMVText: the text block of a painted shape. A placed object inside its
// shape (its own frame under the text cell names 22-32, 133-137) that holds
// the string cell TheText, the character runs, the paragraph records, the
// text-block group with its tab stops and the CharPropEvent cell.
//
// Nearly every text keeps its text-block cells (margins, alignment,
// background, tabs) at their defaults: the text makes its group on the first
// write, and until then reads answer the shared defaults.
//
// Invariants: once initialised a text has at least one run and one
// paragraph. A single run (paragraph) covers the whole string whatever its
// count says; several runs cover consecutive ranges of their counts, which
// add up to the string length. Edits (ReplaceRange) keep this; a string set
// another way is brought back in line by NormaliseFormatCounts.
//
// The text keeps no undo of its own: every cell change goes through the
// typed setters, whose change notices reach the owning shape.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/property_cells.h"
#include "core/text_attribute_groups.h"
#include "core/text_block_measure.h"
#include "core/text_change_record.h"
#include "core/util/tail_vector.h"
#include "model/shapes/place_object.h"
#include "model/text/char_format_set.h"
#include "model/text/format_slot.h"
#include "model/text/text_format_commands.h"
#include "model/text/text_line_list.h"

class CIndexDecoder;
class CMVFont;
class CMVSITable;
struct CMVTextFragment;
struct CMVTextLinkArea;
class CMVMetaDC;
class CMVPaint;
class CMVTool;
struct CMVTextFontMetrics;

namespace mv {
class ITextDocument;
}

// The edit request of a text (start, end, inserted characters, merge and
// announce flags, undo manager, command kind, view).
using CMVTextEdit = TextChangeRecord;

// A paragraph's bullet as laid out: the format it draws with (the
// paragraph's first character with the bullet's font, size and colour), its
// glyph, left edge (text coordinates) and advance; once placed on its first
// line, that line's baseline and the bullet font's ascent (text units).
struct CMVTextBullet {
  CMVTextBullet() = default;
  CMVTextBullet(const CMVTextBullet& other) { *this = other; }
  CMVTextBullet& operator=(const CMVTextBullet& other) {
    format.CopyFrom(other.format);
    glyph = other.glyph;
    x = other.x;
    advance = other.advance;
    baseline = other.baseline;
    ascent = other.ascent;
    line = other.line;
    return *this;
  }

  CharFormatSet format;
  char16_t glyph = 0;
  double x = 0;
  double advance = 0;
  double baseline = 0;
  double ascent = 0;
  std::int32_t line = -1;
};

// A text's laid-out form: one advance per character, the lines and their
// extent, and whether each still matches the text.
struct CMVTextLayout {
  CMVTextWidthCache widths;
  CMVTextLineList lines;
  MVDRect bounds;
  bool widthsValid = false;
  bool linesValid = false;
};

class CMVText : public CMVPlaceObject, public mv::ITextBlockMeasure {
 public:
  static constexpr int kTypeCode = 58;

  // State flags (GetTextFlags).
  static constexpr std::uint32_t kLayoutRefresh = 0x4;
  static constexpr std::uint32_t kRunsChanged = 0x1000000;
  static constexpr std::uint32_t kParagraphsChanged = 0x2000000;
  static constexpr std::uint32_t kStringChanged = 0x4000000;  // changed outside ReplaceRange
  static constexpr std::uint32_t kEditing = 0x8000000;        // inside ReplaceRange

  // Undo command types of the text's lists and counts.
  static constexpr int kCmdRunRemoved = 183;
  static constexpr int kCmdParagraphRemoved = 184;
  static constexpr int kCmdTabStopRemoved = 185;
  static constexpr int kCmdRunInserted = 186;
  static constexpr int kCmdParagraphInserted = 187;
  static constexpr int kCmdTabStopInserted = 188;
  static constexpr int kCmdCount = 189;

  // Text-edit command types; each undoes the other of its pair:
  // (192 insert, 193 remove), (194 remove, 195 insert), (196, 197 replace).
  static constexpr int kCmdInsertText = 192;
  static constexpr int kCmdRemoveTyped = 193;
  static constexpr int kCmdRemoveSelection = 194;
  static constexpr int kCmdInsertDeleted = 195;
  static constexpr int kCmdReplace = 196;
  static constexpr int kCmdReplaceBack = 197;

  // Property numbers of the text's own cells.
  static constexpr int kTheText = 42;
  static constexpr int kCharPropEvent = 157;

  // Built for `owner`'s frame: pin at the middle of the owner, the owner's
  // size. Lists empty: usable after Init (or after reading).
  explicit CMVText(CMVPaint& owner);
  ~CMVText() override;
  // Constructs and initialises the text block of `owner`.
  static std::unique_ptr<CMVText> CreateForPaint(CMVPaint& owner);
  // Installs CreateForPaint as the maker paint objects use for their text
  // blocks.
  static void RegisterTextBlockMaker();

  // One run and one paragraph, copies of the document's defaults (built-in
  // values without a document), the document's text block; then the placed
  // object's initialisation.
  void Init() override;
  // Deletes every run and paragraph, then the placed object's release.
  void Release(int keep) override;
  CMVText* AsText() override { return this; }
  bool IsKindOf(int typeCode) const override { return typeCode == kTypeCode || CMVPlaceObject::IsKindOf(typeCode); }
  int GetTypeCode() const override { return kTypeCode; }

  // Stored form, in order: the placement part; int32 run count and each run;
  // int32 paragraph count and each paragraph (Count, FirstInd, LeftInd,
  // RightInd, BeforeSpacing, AfterSpacing, LineSpacing, HAlign and two spare
  // byte cells); TheText; the text block (VerticalAlign, Left, Right, Top,
  // Bottom margins, TextBkgnd, DefTabStop, int32 tab count and each tab's
  // Align and Pos, TextBkgndAlpha). The alpha cells exist only in archives
  // above version 1004. Counts are checked against the bytes
  // left; a stored count of zero is completed with one default record.
  mv::Status Serialize(mv::ObjectStream& ar) override;

  // The whole text: placement, string, runs, paragraphs, text block.
  virtual void CopyFrom(const CMVText& other);
  // As CopyFrom, but of the placement only the flags and event cells.
  void AssignFrom(const CMVText& other);
  // The placed-object entries of the paint object's text copy, detach,
  // style and shadow (text_object.cpp, text_paint.cpp).
  bool CopyTextBlockFrom(const CMVPlaceObject& other) override;
  void DetachTextCells() override { DetachAllProperties(); }
  void RecompileFormulas(const mv::IPastedIdMap*) override { RecompileTextFormulas(); }
  void ApplyTextStyle(const mv::AppliedStyle* style, CMVUndoManager* undo) override;
  void DrawTextInColor(CMVTool& tool, const MV_COLOR& color) override;

  // --- Lists -------------------------------------------------------------
  // Insert at `index` (clamped to the list); command 186/187/188 with
  // `undo`. The text owns the record from then on.
  void InsertCharacter(std::int32_t index, std::unique_ptr<CharFormatSet> run, CMVUndoManager* undo);
  void InsertParagraph(std::int32_t index, std::unique_ptr<CMVParaProps> paragraph, CMVUndoManager* undo);
  void InsertTabStop(std::int32_t index, const CMVTabStop& tabStop, CMVUndoManager* undo);
  // Remove at `index` (ignored outside the list); with `undo` the record
  // (a copy for a tab stop) goes to command 183/184/185, else it is deleted.
  void RemoveCharacter(std::int32_t index, CMVUndoManager* undo);
  void RemoveParagraph(std::int32_t index, CMVUndoManager* undo);
  void RemoveTabStop(std::int32_t index, CMVUndoManager* undo);

  // Trades every plain run and paragraph record for the shared one of equal
  // values (format_slot.h). Readers call it when a text is complete; records
  // handed out before are gone.
  void ShareFormats();
  std::int32_t GetCharacterCount() const { return static_cast<std::int32_t>(m_runs.size()); }
  std::int32_t GetParagraphCount() const { return static_cast<std::int32_t>(m_paragraphs.size()); }
  std::int32_t GetTabStopCount() const { return TextBlock().GetTabStopCount(); }
  // The text-block group as read: the shared defaults while the text has
  // made no group of its own. EditTextBlock makes it.
  const CMVTextBlockProps& TextBlock() const { return m_textBlock ? *m_textBlock : CMVTextBlockProps::Defaults(); }
  CMVTextBlockProps& EditTextBlock();
  bool HasTextBlockCells() const { return m_textBlock != nullptr; }
  // Raw assignment of the four margins (no undo, no notice); values the
  // text holds already make no group.
  void AssignMargins(float left, float top, float right, float bottom);
  // The block's margins as stored (0.1 mm), no formula evaluated.
  double GetTopMargin() const { return TextBlock().topMargin.GetFloat(); }
  double GetBottomMargin() const { return TextBlock().bottomMargin.GetFloat(); }
  double GetLeftMargin() const { return TextBlock().leftMargin.GetFloat(); }
  double GetRightMargin() const { return TextBlock().rightMargin.GetFloat(); }
  CMVQuickStringProp& TextCell() { return m_text; }
  CMVEventProp& CharPropEventCell() { return m_charPropEvent; }

  // --- Run and paragraph queries ----------------------------------------
  // Record at a 0-based index, made the text's own first (format_slot.h);
  // null outside the list.
  CharFormatSet* GetCharacter(std::int32_t index) const;
  CMVParaProps* GetParagraph(std::int32_t index) const;
  // The record in place, shared or not, for reading alone: laying out,
  // painting or hovering over a text keeps a shared record shared. Null
  // outside the list; valid until the list or the slot changes.
  const CharFormatSet* ReadCharacter(std::int32_t index) const;
  const CMVParaProps* ReadParagraph(std::int32_t index) const;
  // Index of the entry holding `position` (the last one at or past the
  // end, 0 with a single entry, -1 for an empty list).
  std::int32_t GetCharacterIndex(std::int32_t position) const;
  std::int32_t GetParagraphIndex(std::int32_t position) const;
  // Incremental forms: `end` in is the start of entry `startIndex`, out the
  // end of the entry answered.
  std::int32_t FindRun(std::int32_t position, std::int32_t startIndex, std::int32_t& end) const;
  std::int32_t FindParagraph(std::int32_t position, std::int32_t startIndex, std::int32_t& end) const;
  // The largest Char.Size among the runs holding a character of [first, end),
  // read in place as ReadCharacter reads.
  const CharFormatSet* GetLargestRun(std::int32_t first, std::int32_t end) const;
  // The run whose format a range shows, and which attributes are common to
  // the range (mask bits of CharFormatSet).
  CharFormatSet* GetCommonCharFormat(std::int32_t first, std::int32_t end, std::uint32_t& mask) const;
  // The same for paragraphs; only bit 0x01 (alignment) is ever cleared.
  CMVParaProps* GetCommonParaFormat(std::int32_t first, std::int32_t end, std::uint32_t& mask) const;
  std::int32_t GetHyperlinkAt(std::int32_t position) const;
  // The positions of the consecutive runs around `position` carrying its
  // hyperlink; 0 (start and end untouched) when it has none.
  std::int32_t GetHyperlinkRange(std::int32_t position, std::int32_t& start, std::int32_t& end) const;
  struct HyperlinkIterator {
    std::int32_t run = -1;
    std::int32_t id = -1;
    std::int32_t start = 0;
  };
  std::int32_t FirstHyperlinkRun(HyperlinkIterator& it) const;
  // Advances to the next run with a hyperlink; 0 at the end. The caller adds
  // the answered run's count to `start` before asking again.
  std::int32_t NextHyperlinkRun(HyperlinkIterator& it) const;
  bool HasHyperlinks() const;
  bool UsesHyperlink(std::uint32_t id) override;
  // The characters as bytes, each group of runs of one character set in
  // that set's code page (a set without one contributes nothing); stops
  // when the buffer is full, adds a zero byte when room is left. Answers
  // the bytes written without the zero.
  std::int32_t TextToMultiByte(char* buffer, std::int32_t size) const;
  // Signs of the alignments: 1 left/top, -1 right/bottom, 0 centre.
  void GetAlignmentSigns(int& horizontal, int& vertical, const CMVParaProps* paragraph) const;

  // --- Editing -------------------------------------------------------------
  // The entry for every edit: refused (false) for a locked TheText or an
  // edit that changes nothing; adjusts the runs and paragraphs, then the
  // string with undo. A negative end becomes the length (written back).
  bool ReplaceRange(CMVTextEdit& edit, bool keepFormat);
  // Replaces the whole text (undo with `undo`); false when refused.
  bool SetText(const char16_t* characters, std::int32_t count, CMVUndoManager* undo);
  bool SetText(std::u16string_view text, CMVUndoManager* undo) {
    return SetText(text.data(), static_cast<std::int32_t>(text.size()), undo);
  }
  // The string part of an edit: drops a formula of TheText, records the
  // undo command, replaces the characters, announces. Also the undo replay
  // of the text-edit commands (which restores the string only).
  void ApplyTextChange(const CMVTextEdit& edit);
  // Records the undo command of an edit, or folds it into the newest
  // command of the same kind on this text in the last finished group.
  void RecordEditUndo(const CMVTextEdit& edit);
  // Grows, shrinks, merges and removes runs and paragraphs for an edit.
  void AdjustFormatsForEdit(const CMVTextEdit& edit, bool keepFormat);
  // Brings the run and paragraph counts in line with the string after it
  // was set another way (recorded while the document records a group).
  void NormaliseFormatCounts(CMVUndoManager* undo);
  // Count setters: command 189 with `undo`; nothing when unchanged.
  void SetRunCount(std::int32_t run, std::int32_t count, CMVUndoManager* undo);
  void SetParagraphCount(std::int32_t paragraph, std::int32_t count, CMVUndoManager* undo);
  // Turns the addresses ("www.", "http://" ... compared case included) of
  // the words around [start, end) into hyperlinks of the document's book
  // while the document marks text links; true when one was made.
  bool AutoLinkUrls(std::int32_t start, std::int32_t end, CMVUndoManager* undo);
  // Widens [start, end) to whole paragraphs (an empty range covers the
  // character at it).
  void ExpandToParagraphs(std::int32_t& start, std::int32_t& end) const;
  std::u16string GetSubText(std::int32_t start, std::int32_t end) const;
  // Raw assignment: no undo, no notice, no format adjustment (count -1: up
  // to the terminating zero).
  void SetTextString(const char16_t* characters, std::int32_t count);
  const std::u16string& GetString() const { return m_text.GetValue().Str(); }
  std::int32_t GetLength() const { return static_cast<std::int32_t>(GetString().size()); }

  // --- Format commands --------------------------------------------------------
  // Splits the runs so that [start, end) starts and ends on run boundaries
  // (copies inserted with undo, counts as command 189); answers the first
  // run inside and puts the last in `last` when given.
  std::int32_t SplitRunsAt(std::int32_t start, std::int32_t end, std::int32_t* last, CMVUndoManager* undo);
  // The same for paragraph records, the range first widened to whole
  // paragraphs.
  std::int32_t SplitParagraphsAt(std::int32_t start, std::int32_t end, std::int32_t* last, CMVUndoManager* undo);
  // One attribute (or a whole format) on every run of the range, the runs
  // split at its ends first; a locked cell is left as it is.
  virtual void ApplyCharCommand(const CMVCharCommand& command);
  // One attribute (or a whole format) on every paragraph the range touches.
  virtual void ApplyParaCommand(const CMVParaCommand& command);
  // The default tab stop and the tab list.
  virtual void ApplyTabsCommand(const CMVTabsCommand& command, CMVUndoManager* undo);
  // The placed-object entries of the four format changes (text_format_entries.cpp).
  void ApplyCharFormat(const CMVCharCommand& command) override;
  void ApplyParaFormat(const CMVParaCommand& command) override;
  void ApplyTextBlockFormat(const CMVTextBlockCommand& command) override;
  void ApplyTabFormat(const CMVTabsCommand& command, CMVUndoManager* undo) override;
  // Every attribute of `format` on one run (paragraph) with undo.
  void ApplyCharFormatSet(CharFormatSet& run, const CharFormatSet& format, CMVUndoManager* undo);
  void ApplyParaProps(CMVParaProps& paragraph, const CMVParaProps& format, CMVUndoManager* undo);
  // A font of the document's table that can show `charset`, starting from
  // `font`; `font` itself when the table has no better answer.
  std::int32_t FontForCharset(std::int32_t font, std::uint8_t charset);

  // --- Cells and change protocol --------------------------------------------
  // A text cell changed: sets the state flags and clears the caches it
  // invalidates; true when handled here.
  bool OnCellChanged(CMVProperty* cell) override;
  // Notices go to the owning shape; a text cell also updates the text's
  // state at once.
  void BeforeChange(CMVProperty* cell) override;
  void AfterChange(CMVProperty* cell) override;
  // Typed setters and formula removal under the text-block number of a
  // placement number (1 -> 26 ...), so that the records name the cell as
  // the text does.
  bool SetDouble(CMVProperty* cell, int number, double value, CMVUndoManager* undo, int commandType) override;
  bool SetFloat(CMVProperty* cell, int number, float value, CMVUndoManager* undo, int commandType) override;
  bool SetBool(CMVProperty* cell, int number, bool value, CMVUndoManager* undo, int commandType) override;
  bool SetByte(CMVProperty* cell, int number, std::uint8_t value, CMVUndoManager* undo, int commandType) override;
  bool SetShort(CMVProperty* cell, int number, std::int16_t value, CMVUndoManager* undo, int commandType) override;
  bool SetInt(CMVProperty* cell, int number, std::int32_t value, CMVUndoManager* undo, int commandType) override;
  bool SetLong(CMVProperty* cell, int number, std::int32_t value, CMVUndoManager* undo, int commandType) override;
  bool SetString(CMVProperty* cell, int number, std::u16string_view value, CMVUndoManager* undo,
                 int commandType) override;
  bool SetText(CMVProperty* cell, int number, std::u16string_view value, CMVUndoManager* undo,
               int commandType) override;
  bool SetColor(CMVProperty* cell, int number, const MV_COLOR& value, CMVUndoManager* undo, int commandType) override;
  bool RemoveFormula(CMVProperty* cell, int number, int ignored, CMVUndoManager* undo) override;
  using CMVPlaceObject::RemoveFormula;
  // The local pin's default formulas name the text's own size cells
  // ("TextWidth*0.5"), so that they unbind and bind back like any other.
  void SetDefaultFormula(CMVProperty* cell, int number, bool afterEdit, CMVUndoManager* undo) override;
  // After-change notice for every cell.
  void NotifyAllChanged();
  // Takes every cell of the text out of the dependency graph.
  void DetachAllProperties();
  // Recompiles every formula of the text under its text-block number.
  void RecompileTextFormulas();
  // The text has no identity of its own: it answers with its shape's.
  CMVSIOwner* GetContainer() override;
  bool GetObjectId(std::int32_t& id) const override;

  // The shape the text belongs to (null for a text without owner).
  CMVPaint* GetOwningPaint() const;
  mv::ITextDocument* GetTextDocument();

  std::uint32_t GetTextFlags() const { return m_textFlags; }
  void ClearTextFlags(std::uint32_t bits) { m_textFlags &= ~bits; }
  // Whether the text was ever laid out or measured: its layout is made then.
  bool HasLayout() const { return m_layout != nullptr; }
  bool IsWidthCacheValid() const { return m_layout && m_layout->widthsValid; }
  bool IsLineListValid() const { return m_layout && m_layout->linesValid; }
  // The layout marks its caches rebuilt.
  void SetCachesValid() { EditLayout().widthsValid = EditLayout().linesValid = true; }

  // --- Layout (text_layout.cpp) ----------------------------------------------
  // Makes the advances and the lines current: re-measures a string the
  // cache was not measured for, re-wraps lines that are invalid or were
  // wrapped at another width than Width. `decoder` resolves font numbers
  // (the document's when null).
  void UpdateLayout(const CIndexDecoder* decoder = nullptr);
  // Measures characters [first, end) of `text` (end -1: its length) on the
  // measuring context (the shared one when null) into `cache`.
  void MeasureCharWidths(std::u16string_view text, CMVTextWidthCache& cache, CMVMetaDC* dc, std::int32_t first,
                         std::int32_t end, const CIndexDecoder* decoder);
  // Wraps the whole text at `wrapWidth` from the top margin, applies the
  // vertical alignment, records the width and marks the lines valid.
  void LayoutLines(CMVTextLineList& lines, CMVTextWidthCache& cache, std::u16string_view text, double wrapWidth);
  // Appends lines from character `first` at `startY`, paragraph after
  // paragraph, ending after the paragraph that passes `stop`. Answers the
  // line count.
  std::int32_t WrapLines(CMVTextLineList& lines, CMVTextWidthCache& cache, std::u16string_view text,
                         double wrapWidth, double startY, std::int32_t first, std::int32_t stop);
  // The next tab stop after x (measured from the left margin).
  double NextTabStop(double x, std::uint8_t* alignment);
  // Unwrapped width: the longest paragraph plus margins.
  double MeasureUnwrappedWidth(const CMVTextWidthCache& cache, std::u16string_view text);
  // The formula measures (_TEXTWIDTH(, _TEXTHEIGHT() of a string in this
  // text's formats.
  double GetTextWidth(std::u16string_view text) override;
  double GetTextHeight(std::u16string_view text, double width) override;
  void GetTextSize(double& width, double& height);
  mv::ITextBlockMeasure* GetTextBlock() override { return this; }
  // Drawing-scale factor of the document (1 without one).
  double GetMeasureScale();
  // At least one run and one paragraph: a text before Init or reading has
  // none, and measures as empty.
  bool HasFormats() const;
  // The laid-out form as read: an empty one (no lines, no advances, an
  // empty extent) while the text has never been laid out.
  const CMVTextLineList& Lines() const { return LaidOut().lines; }
  const CMVTextWidthCache& Widths() const { return LaidOut().widths; }
  // The extent of the laid-out lines, text coordinates.
  const MVDRect& GetTextBounds() const { return LaidOut().bounds; }
  // The document's font table (null without one).
  const CIndexDecoder* GetDocumentDecoder();

  // --- Bullets (text_bullets.cpp) -----------------------------------------------
  // The bullet of the paragraph starting at `start` (formatted by `para`),
  // measured on the measuring context; false when it shows none (no bullet,
  // or an empty paragraph).
  bool LayoutBullet(std::int32_t start, const CMVParaProps& para, const CIndexDecoder* decoder, CMVTextBullet& out);
  // Where the first line's text starts, from the left margin: the first-line
  // indent, or beside the paragraph's bullet.
  double FirstLineIndent(std::int32_t start, const CMVParaProps& para, const CIndexDecoder* decoder);
  // The bullets of the laid-out paragraphs whose first line `clip` (text
  // coordinates, null for all) reaches, placed on their lines; the screen
  // and every export draw these. The layout must be current.
  std::vector<CMVTextBullet> PlaceBullets(const CIndexDecoder* decoder, const MVDRect* clip = nullptr);
  // Those bullets drawn through `tool`.
  void DrawBullets(CMVTool& tool, const MV_COLOR* overrideColor, const MVDRect* clip);

  // --- Painting (text_paint.cpp) -----------------------------------------------
  static constexpr std::uint8_t kBeingEdited = 0x02;  // placement flag: the editor shows the text
  // The in-place editor sets this while it shows the text itself.
  void SetBeingEdited(bool on) { m_flags = on ? (m_flags | kBeingEdited) : (m_flags & ~kBeingEdited); }
  bool IsBeingEdited() const { return (m_flags & kBeingEdited) != 0; }
  // Draws when IsVisibleIn; answers that.
  bool Draw(CMVTool& tool, std::int32_t flags);
  // The owning shape's drawing of its text: Draw with the visibility test
  // (the pass number is the shape's business, not a flag of Draw).
  bool PaintText(CMVTool& tool, int) override { return Draw(tool, 0); }
  void DrawOutline(CMVTool& tool) override;
  bool IsVisibleIn(CMVTool* tool, std::int32_t flags);
  // Background, glyphs one by one, decorations. `clip` (text coordinates)
  // limits the lines drawn. Answers true.
  bool DrawText(CMVTool& tool, const MV_COLOR* overrideColor, const MVDRect* clip);
  void FillBackground(CMVTool& tool, const MV_COLOR* overrideColor);
  void DrawDecorations(CMVTool& tool, std::int32_t line, std::int32_t first, std::int32_t end, const CMVFont& font,
                       std::uint8_t style, const CMVTextFontMetrics& runMetrics);
  void DrawDecorationLine(CMVTool& tool, MVDPoint start, MVDPoint end, double thickness, COLORREF color);
  // Kinds 2 and 3: the frame widened by 5.5 device pixels (kind 3 also the pin).
  void GetInvalidArea(CMVTool& tool, int kind, MVDRect& rect);
  // "TextAngle" in page axes through the owning shape's mapping; with a
  // tool relative to it (sign flipped when it mirrors one axis). -pi..pi.
  double GetWorldAngle(const CMVTool* tool) const;
  double GetWorldAngle(const CMVTool& tool) const { return GetWorldAngle(&tool); }
  // Whether the owning shape shows its text (true without an owner).
  bool OwnerShowsText() const;

  // --- Fragments and hyperlink areas (text_fragments.cpp) ------------------
  // Cuts the laid-out text into pieces of one run on one line (tabs and
  // line feeds between them), placed on the page; empties `fragments`
  // first. Answers their number.
  std::int32_t CollectFragments(std::vector<CMVTextFragment>& fragments);
  // Appends one area per fragment whose run links to a record of the
  // document's hyperlink book; none when the shape hides its text.
  std::int32_t CollectHyperlinkAreas(std::vector<CMVTextLinkArea>& areas) override;

  // --- Shape-table sections (text_sections.cpp) -----------------------------
  static constexpr std::uint32_t kCharacterSection = 512;
  static constexpr std::uint32_t kParagraphSection = 1024;
  static constexpr std::uint32_t kTextBlockSection = 2048;
  static constexpr std::uint32_t kTransformSection = 4096;
  static constexpr std::uint32_t kTextFieldSection = 0x8000;
  static constexpr std::uint32_t kTabsSection = 0x20000;
  // New sections owned by the caller; their cells are the text's own, and
  // their formulas show references in stored form.
  std::unique_ptr<CMVSITable> BuildTransformSection();
  std::unique_ptr<CMVSITable> BuildCharacterSection();
  std::unique_ptr<CMVSITable> BuildParagraphSection();
  std::unique_ptr<CMVSITable> BuildTextBlockSection();
  std::unique_ptr<CMVSITable> BuildTabsSection();
  std::unique_ptr<CMVSITable> BuildTextFieldSection();
  // The section of one of the kinds above; null for any other kind (the
  // placement tables of the text's own frame are not shown).
  std::unique_ptr<CMVSITable> GetPropertyTable(std::uint32_t kind) override;

  // --- Caret and hit testing (text_caret.cpp) ------------------------------
  // False when the owning shape's layer is hidden or locked.
  bool CanBeHit();
  // This text when the point lies on one of its characters; the layout is
  // brought up to date first.
  CMVText* HitTestText(const CMVTool& tool, const MVDPoint& point);
  // HitTestText when the text can be hit.
  CMVText* HitTest(const CMVTool& tool, const MVDPoint& point);
  // The owner asks its text block this way: HitTest.
  CMVCommonObj* HitTestTextBlock(const CMVTool& tool, const MVDPoint& point) override { return HitTest(tool, point); }
  // Rubber-band selection: the laid-out text (or, for an empty or hidden
  // text, the block's frame) meets the page rectangle.
  CMVText* IntersectsRect(const CMVTool& tool, const MVDRect& rect);
  // Char.Hyperlink of the character under the point; 0 for none.
  std::int32_t GetHyperlinkAtPoint(const MVDPoint& point, const CMVTool* tool);
  // Whether a click stays inside the block under edit: within TextWidth
  // and within the block's height or the lines, whichever reaches further.
  CMVText* IsPointInTextArea(const MVDPoint& point, const CMVTool* tool);

  // The block moves with a mirrored shape but its content does not read
  // backwards: points are mirrored inside the block before the placement
  // mapping. Angles and flips are those of the owning shape.
  void LocalToParentPt(MVDPoint& p, const CMVTool* tool = nullptr) const override;
  MVDPoint LocalToParent(const MVDPoint& p, const CMVTool* tool = nullptr) const override;
  void ParentToLocalPt(MVDPoint& p, const CMVTool* tool = nullptr) const override;
  MVDPoint ParentToLocal(const MVDPoint& p, const CMVTool* tool = nullptr) const override;
  double AngleToWorld(double angle) const override;
  double AngleToLocal(double angle) const override;
  void FlipsToWorld(bool& flipX, bool& flipY) const override;

 protected:
  CMVProperty* GetSingleCell(int number) override;
  CMVProperty* GetRowCell(int number, int row) override;
  CMVProperty* GetSectionCell(int number, int section) override;
  CMVProperty* GetGeometryCell(int number, int section, int row) override;
  int GetRowCount(int number) const override;
  int GetGeometrySectionCount() const override;
  int GetGeometryRowCount(int section) const override;
  // With a shape, every number but the text's own.
  bool AnswersWithOthersCells(int number) override;
  // The default text-block cell (33-39, 164) while the text has made no
  // group; the shape's cells the shape has not made yet, for the numbers
  // answered with the shape's cells.
  const CMVProperty* UnmadeCell(int number) override;
  void AddUnmadeNumbers(mv::NumberSet& numbers) override;
  void AddNumbersAnsweredByOthers(mv::NumberSet& numbers) override;

 private:
  // The owning shape as cell owner (null without one).
  CMVSIOwner* Shape() const;
  // The cell of a single-cell number, or null. With `forwarded`, a number
  // the text answers with its shape's cell sets it and gives null.
  CMVProperty* SingleCell(int number, bool* forwarded);
  // Characters to hit: formats, a non-empty string, the shape shows text.
  bool ShowsCharacters() const;
  // Mirrors a block point by the shape's combined flips (each inverted
  // when the tool mirrors that axis).
  void MirrorInBlock(MVDPoint& p, const CMVTool* tool) const;
  // A notice for the owning shape (or the graph directly without one).
  void Announce(CMVProperty* cell);
  void TellGraphCellsChanged();
  // Takes a record out of its list (null outside it), announcing the change.
  std::unique_ptr<CharFormatSet> TakeCharacter(std::int32_t index);
  std::unique_ptr<CMVParaProps> TakeParagraph(std::int32_t index);
  void RunsChanged();
  void ParagraphsChanged();
  const CMVTextLayout& LaidOut() const { return m_layout ? *m_layout : kNoLayout; }
  // The layout's own caches, made on the first layout.
  CMVTextLayout& EditLayout();
  // The layout's advances, measured for `text` unless they are already
  // (the formula measures of a string).
  CMVTextWidthCache& MeasuredWidths(std::u16string_view text);
  void InvalidateWidths() {
    if (m_layout) m_layout->widthsValid = false;
  }
  void InvalidateLayout() {
    if (m_layout) m_layout->widthsValid = m_layout->linesValid = false;
  }
  // Every cell of the text with its text-block number: with `placement`
  // first the connection, end and placement cells, then the event cells,
  // TheText, CharPropEvent, each run's, each paragraph's, the text block's
  // and each tab stop's cells.
  template <typename Visit>
  void ForEachCell(bool placement, Visit visit);
  void CompleteLists();
  // The text-block group's stored form; a read that finds only defaults
  // makes no group.
  mv::Status SerializeBlock(mv::ObjectStream& ar);
  // Adjusting runs (paragraphs) for an edit of a list that covered
  // `oldLength` characters.
  // `characters` (may be null) are the inserted ones.
  void AdjustRunsForEdit(std::int32_t start, std::int32_t end, const char16_t* characters, std::int32_t inserted,
                         bool keepFormat, CMVUndoManager* undo, std::int32_t oldLength);
  // Inserted characters that the character set of run `run` (starting at
  // `runStart`, holding them from `start` on) cannot show get a run of
  // their own with a font that can.
  void GiveInsertedCharactersFonts(std::int32_t run, std::int32_t runStart, std::int32_t start,
                                   const char16_t* characters, std::int32_t count, CMVUndoManager* undo);
  void AdjustParagraphsForEdit(std::int32_t start, std::int32_t end, std::int32_t inserted, CMVUndoManager* undo,
                               std::int32_t oldLength);

  // Room for the first run and paragraph, lent to the lists: nearly every
  // text has one of each, and a heap block for the one pointer took 32
  // bytes of each list. Declared first, so that it outlives the lists.
  alignas(FormatSlot<CharFormatSet>) unsigned char m_runRoom[sizeof(FormatSlot<CharFormatSet>)];
  alignas(FormatSlot<CMVParaProps>) unsigned char m_paragraphRoom[sizeof(FormatSlot<CMVParaProps>)];
  mv::TailVector<FormatSlot<CharFormatSet>> m_runs;        // in text order
  mv::TailVector<FormatSlot<CMVParaProps>> m_paragraphs;  // in text order
  // Null while every cell holds its default and there is no tab stop, as in
  // nearly every text.
  std::unique_ptr<CMVTextBlockProps> m_textBlock;
  CMVQuickStringProp m_text;       // 42 TheText
  CMVEventProp m_charPropEvent;    // 157 CharPropEvent
  std::uint32_t m_textFlags = 0;   // kLayoutRefresh ... kEditing
  static inline const CMVTextLayout kNoLayout{};
  // Null until the first layout: most texts of a large drawing are not laid
  // out after it is read, nor after an import, and a layout takes about 150
  // bytes before its first advance.
  std::unique_ptr<CMVTextLayout> m_layout;
};
