// Format application on a text as a whole: the text-block commands, whole
// formats onto ranges of runs and paragraphs, styles, the default format of
// a text built by the program, font and hyperlink renumbering, and the short
// entry operations through which the view, scripts and importers issue the
// common format commands.
//
// Every cell change goes through the text's typed setters with the command
// type as undo command type, so one undo step restores all cells a command
// changed; locked cells keep their values and equal values are skipped.
#pragma once

#include <cstdint>

#include "model/text/text_format_commands.h"

class CharFormatSet;
class CMVHyperLink;
class CMVParaProps;
class CMVText;
class CMVTextBlockProps;
class CMVUndoManager;
class MV_COLOR;

namespace mv {
struct AppliedStyle;
struct RemapTable;

// The fields SetDefaultCharFormat reads.
struct DefaultCharFormat {
  std::uint32_t color = 0;  // RGB: red in the low byte
  std::int16_t size = 12;   // points
  std::uint8_t style = 0;   // CharFormatSet style bits
  std::uint8_t pos = 0;     // 0 normal, 1 superscript, 2 subscript
  std::int32_t font = 0;    // number in the document's font table
};
}  // namespace mv

// VerticalAlign, the margins, TextBkgnd, TextBkgndAlpha or a whole text-block
// format; other types are ignored.
void ApplyTextBlockCommand(CMVText& text, const CMVTextBlockCommand& command);
// A whole character format onto runs first..last (a negative last means the
// last run); the font passes through the document's fallback for the
// format's character set. Count and hyperlink are not touched.
void ApplyCharFormatSet(CMVText& text, std::int32_t firstRun, std::int32_t lastRun, const CharFormatSet& format,
                        CMVUndoManager* undo);
// A whole paragraph format onto paragraphs first..last (negative last: the
// last paragraph); the count is not touched.
void ApplyParaProps(CMVText& text, std::int32_t firstParagraph, std::int32_t lastParagraph,
                    const CMVParaProps& format, CMVUndoManager* undo);
// VerticalAlign, TextBkgnd and the four margins of `props`; the alpha, the
// default tab stop and the tab stops are left alone.
void ApplyTextBlockProps(CMVText& text, const CMVTextBlockProps& props, CMVUndoManager* undo);
// Command 163 on the record's range; a non-zero identifier also makes the
// owning shape follow the link on double click.
void ApplyHyperlinkCommand(CMVText& text, const CMVCharCommand& command);
// Adds `link` to the document's hyperlink book (an equal link already there
// is shared) and puts its identifier on [first, end). False, with nothing
// changed, for a text outside a document or a link the book cannot take.
bool SetCharHyperlink(CMVText& text, const CMVHyperLink& link, CMVUndoManager* undo, std::int32_t first,
                      std::int32_t end);
// Style, size, font, colour (as an RGB colour) and position of the first
// run, stored directly: no undo, no notices. For texts built from scratch.
void SetDefaultCharFormat(CMVText& text, const mv::DefaultCharFormat& format);
// Binds the runs (style group 0x10), paragraphs (0x20) and text block (0x40)
// to the style's styled formulas; without a style every group drops them.
void ApplyStyle(CMVText& text, const mv::AppliedStyle* style, CMVUndoManager* undo);
// Renumbers Char.Font (flag kFontsChanged) and Char.Hyperlink (flag
// kHyperlinksChanged) of every run through the pairs; the first pair whose
// old number matches wins, and each run is renumbered at most once. Stored
// directly, without undo: the text is new to its document.
void RemapFontsAndLinks(CMVText& text, const mv::RemapTable& remap);

// Entry operations: each builds one command record for the range [first,
// end) (end 0 or less: to the end of the text) and applies it.
void SetCharBold(CMVText& text, bool on, CMVUndoManager* undo, std::int32_t first, std::int32_t end);
void SetCharItalic(CMVText& text, bool on, CMVUndoManager* undo, std::int32_t first, std::int32_t end);
void SetCharUnderline(CMVText& text, bool on, CMVUndoManager* undo, std::int32_t first, std::int32_t end);
void SetCharFont(CMVText& text, std::int32_t font, CMVUndoManager* undo, std::int32_t first, std::int32_t end);
void SetCharSize(CMVText& text, std::int32_t size, CMVUndoManager* undo, std::int32_t first, std::int32_t end);
void SetCharColor(CMVText& text, const MV_COLOR& color, CMVUndoManager* undo, std::int32_t first, std::int32_t end);
void SetParaAlignLeft(CMVText& text, CMVUndoManager* undo, std::int32_t first, std::int32_t end);
void SetParaAlignCenter(CMVText& text, CMVUndoManager* undo, std::int32_t first, std::int32_t end);
void SetParaAlignRight(CMVText& text, CMVUndoManager* undo, std::int32_t first, std::int32_t end);
// A positive spacing is an absolute line height.
void SetLineSpacing(CMVText& text, double spacing, CMVUndoManager* undo, std::int32_t first, std::int32_t end);
// Stored as minus the percentage.
void SetLineSpacingPercent(CMVText& text, double percent, CMVUndoManager* undo, std::int32_t first,
                           std::int32_t end);
void SetVerticalAlignTop(CMVText& text, CMVUndoManager* undo);
void SetTopMargin(CMVText& text, double margin, CMVUndoManager* undo);
void SetBottomMargin(CMVText& text, double margin, CMVUndoManager* undo);
void SetLeftMargin(CMVText& text, double margin, CMVUndoManager* undo);
void SetRightMargin(CMVText& text, double margin, CMVUndoManager* undo);
void SetBackground(CMVText& text, const MV_COLOR& color, CMVUndoManager* undo);
