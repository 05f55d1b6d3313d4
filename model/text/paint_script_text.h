// What the script class "SHAPE" does to a paint object's text: paragraph
// and run counts and removal, position lookups and the format setters
// (SETPARA... and SETCHAR...). Asking for the text makes an empty text block
// when the object has none. The script binding opens the document's edit
// transaction around each call; positions and record numbers count from 1.
#pragma once

#include <cstdint>

class CMVPaint;
class CMVText;
class MV_COLOR;

namespace mv {

class ScriptShapeText {
 public:
  explicit ScriptShapeText(CMVPaint& paint) : m_paint(paint) {}

  // "PARAGRAPHSNUM", "CHARACTERSNUM"; 0 when no text engine is installed.
  int ParagraphCount();
  int CharacterCount();
  // "REMOVEPARAGRAPH"(n): record n's characters go to its neighbour (the
  // previous record, or the second for n = 1), then it is removed without
  // undo. Refused (0) for n outside 1..count or a single record; else the
  // number of records left. "REMOVECHARACTER"(n): the same for runs.
  int RemoveParagraph(int n);
  int RemoveCharacter(int n);
  // "GETPARAGRAPHINDEX"(pos), "GETCHARACTERINDEX"(pos): the 1-based record
  // holding character pos (1-based); 0 outside the text.
  int GetParagraphIndex(int pos);
  int GetCharacterIndex(int pos);

  // The format setters: `code` is the paragraph (164-170) or character
  // (153-163) command; the change runs from character pos to the end of the
  // text. `second` non-zero records undo in the document's undo manager
  // while it records. Refused (false) for pos outside 1..length.
  // SETPARAHALIGN takes the low byte of `value`, the others the number.
  bool SetParaFormat(int code, int pos, int second, double value);
  // SETCHARSTYLE's style bits go into bits 16-23 with 255 in bits 0-7;
  // SETCHARLANGUAGE and SETCHARPOS take the low byte, SETCHARSIZE 16 bits.
  bool SetCharFormat(int code, int pos, int second, double value);
  // SETCHARCOLOR: a negative `a` keeps the default (palette colour 0); a
  // negative `b` gives palette colour a; a..d all in 0..100 a CMYK colour;
  // otherwise palette colour a when `c` is negative, else RGB (a, b, c).
  // `none` switches the colour off.
  bool SetCharColor(int pos, int second, int a, int b, int c, int d, bool none);
  // SETCHARHYPERLINK: refused for an id the document's hyperlink book does
  // not hold (0 removes the link).
  bool SetCharHyperlink(int pos, int second, std::int32_t id);

  static MV_COLOR ScriptColor(int a, int b, int c, int d, bool none);

 private:
  CMVText* Text();
  // The text when pos is a character of it.
  CMVText* TextAt(int pos);

  CMVPaint& m_paint;
};

}  // namespace mv
