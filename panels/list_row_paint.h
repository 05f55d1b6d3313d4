// What the owner-drawn lists of the docked forms share: the alternating
// row colours, a name cell shortened to fit, the 13 x 13 state pictures,
// and finding the cell under a point.
#pragma once

#include <string>
#include <string_view>

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace mv::rows {

inline constexpr COLORREF kOddRowColor = RGB(239, 246, 254);
inline constexpr COLORREF kSelectedNameColor = RGB(61, 128, 223);
inline constexpr int kGlyphSize = 13;

enum class Glyph { kActive, kVisible, kHidden, kLocked, kUnlocked, kPrintable, kColored, kBackgroundPage };

// Odd rows light blue, even rows white.
void FillRowBackground(HDC dc, const RECT& row, int index);
// The text as it fits `width` pixels: whole when it fits with 2 pixels to
// spare, else cut from the end (one character at least) and "..." added.
std::u16string ShortenToWidth(HDC dc, std::u16string_view text, int width);
// A name cell (already shrunk by a pixel): a selected one filled blue with
// the text a pixel lower in the highlight-text colour.
void DrawNameCell(HDC dc, const RECT& cell, std::u16string_view name, bool selected);
// Text shortened to the cell, single-line, vertically centred.
void DrawCellText(HDC dc, RECT cell, std::u16string_view text);
// The picture centred in the cell; nothing when the cell is narrower.
void DrawGlyph(HDC dc, const RECT& cell, Glyph glyph);

// The rectangle of a column of a report list's row.
RECT CellRect(HWND list, int row, int column);
// The visible row and the column of the first `columns` (spans inclusive
// at both ends) under a client point; false over no row. The column is -1
// right of the last one.
bool CellAt(HWND list, POINT point, int columns, int& row, int& column);

// Whether the message goes to the list's label edit control: its Enter
// and Escape are its own, not the form's.
bool IsForLabelEdit(HWND list, const MSG& message);

// Keyboard shortcuts keep working after a list or button of a form was
// used: the main window takes the focus message.
void ReturnKeysToFrame();

}  // namespace mv::rows
