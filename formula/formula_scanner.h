// The formula scanner: splits one formula text into the tokens the parser
// reads. Every cell, prefix, field, function, unit and operator word is a
// token of its own and is matched in any letter case by longest match; words
// outside the vocabulary fall apart into keywords and single characters,
// which the parser then rejects.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

enum class TokenKind : std::uint8_t {
  kEol,
  kInteger,
  kReal,
  kBoolean,
  kString,
  kChar,  // any other printable byte; `number` holds it ("(" and ")" are used)
  kOperator,  // `number` is the written-order opcode (14 "+" ... 34 "<>"), 26 for NOT
  kDot,
  kSemicolon,
  kCell,      // `number` is the property number; 0 for PageWidth/PageHeight (see `id`)
  kPath,      // `number`: 11 Parent, 6 Child, 9 ObjID, 7 ServiceID, 8 ShapeID
  kGeometry,
  kSection,   // `number`: the section word, see SectionWord
  kField,     // `number`: the field word, see FieldWord
  kFunction,  // `number`: index into the function table (formula_functions.h)
  kUnit,      // `number`: row of the units table
};

enum SectionWord : int { kVariables, kControls, kConnect, kChar, kPara, kActions, kCustomProp, kTab };

enum FieldWord : int {
  kFieldX, kFieldY, kFieldA, kFieldB, kFieldC, kFieldD, kFieldVisible, kFieldFilled, kFieldXDyn, kFieldYDyn,
  kFieldXBehavior, kFieldYBehavior, kFieldComment, kFieldFont, kFieldSize, kFieldColor, kFieldAlpha,
  kFieldStyle, kFieldCharCount, kFieldPos, kFieldSet, kFieldSpacing, kFieldFirstInd, kFieldLeftInd,
  kFieldRightInd, kFieldHAlign, kFieldBeforeInd, kFieldAfterInd, kFieldBetweenLn, kFieldAction, kFieldMenu,
  kFieldPrompt, kFieldChecked, kFieldDisabled, kFieldLabel, kFieldType, kFieldFormat, kFieldValue,
  kFieldInvisible, kFieldVerify, kFieldAlign,
};

// Cell words that are computed rather than read (number 0 with these ids).
inline constexpr int kPageWidthWord = -1;
inline constexpr int kPageHeightWord = -2;

struct FormulaToken {
  TokenKind kind = TokenKind::kEol;
  int number = 0;
  std::int32_t integer = 0;  // kInteger, kBoolean (0 or 1)
  double real = 0;           // kReal
  std::u16string text;       // kString, decoded
};

class FormulaScanner {
 public:
  // Makes `utf8` the input and starts in normal mode (tests and tools; the
  // compiler hands over UTF-16 text through SetText).
  void SetInput(std::string_view utf8);
  // Makes `text` the input. The text is copied with a line feed appended,
  // so every formula ends with one kEol; the copy reuses the scanner's
  // buffer, so scanning allocates nothing once the buffer is large enough.
  // Throws std::bad_alloc when the copy cannot be made; the compiler turns
  // that into a failed compilation.
  void SetText(std::u16string_view text);
  // The next token. After the final kEol it keeps answering kEol.
  void Next(FormulaToken& token);
  // True when nothing but blanks is left after the current position.
  bool AtEnd() const;
  void Release();

 private:
  enum class Mode { kNormal, kIndex, kString };
  void ScanString(FormulaToken& token);
  void ScanIndex(FormulaToken& token);
  void ScanDigits(FormulaToken& token, std::size_t end);
  void ScanReal(FormulaToken& token, std::size_t length);

  std::u16string m_buffer;  // the text, a line feed and a NUL
  std::size_t m_end = 0;    // the length up to and with the line feed
  std::size_t m_pos = 0;
  Mode m_mode = Mode::kNormal;
  std::string m_number;  // scratch for numbers converted through text
};

// UTF-16 to UTF-8 (unpaired surrogates become U+FFFD).
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view bytes);

}  // namespace mv
