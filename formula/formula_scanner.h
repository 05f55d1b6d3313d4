// The formula scanner: splits one formula text into the tokens the parser
// reads. Every cell, prefix, field, function, unit and operator word is a
// token of its own and is matched in any letter case by longest match; words
// outside the vocabulary fall apart into keywords and single characters,
// which the parser then rejects.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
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
  // Makes `utf8` the input and starts in normal mode. The text is copied
  // with a line feed appended, so every formula ends with one kEol. Throws
  // std::bad_alloc when the copy cannot be made; the compiler turns that
  // into a failed compilation.
  void SetInput(std::string_view utf8);
  // Makes `text` the input. The tokens of a text met before are recorded
  // and replayed from then on: shapes compile the same few formula texts
  // over and over.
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

  // The tokens of one text in order, each with what AtEnd answered after it.
  struct Recording {
    struct Scanned {
      FormulaToken token;
      bool atEnd;
    };
    std::vector<Scanned> tokens;
    bool atEndBefore = false;
    std::size_t replays = 0;
  };
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>()(text); }
  };
  // Recordings kept at most; beyond, the unused ones are dropped.
  static constexpr std::size_t kMaxRecorded = 2048;
  // Longer texts are scanned each time: the repeated ones are short, and a
  // bound per text keeps the table's memory bounded whatever a file holds.
  static constexpr std::size_t kMaxRecordedLength = 512;

  void ForgetRecordings();

  std::string m_buffer;
  std::size_t m_pos = 0;
  Mode m_mode = Mode::kNormal;
  std::unordered_map<std::u16string, Recording, TextHash, std::equal_to<>> m_recorded;
  std::unordered_set<std::size_t> m_seen;  // hashes of the texts met so far
  Recording* m_replay = nullptr;  // the recording being replayed, or null while scanning
  std::size_t m_next = 0;         // its next token
};

// UTF-16 to UTF-8 (unpaired surrogates become U+FFFD).
std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view bytes);

}  // namespace mv
