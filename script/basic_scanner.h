// Scanner of MVBasic source: turns the text of one module into tokens.
// Keywords match without regard to case; compound keywords ("END IF",
// "LINE INPUT #") are single tokens; line breaks, colons and vertical bars
// are EOL tokens carrying the number of line breaks they cover.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/utf16.h"

namespace mv {

enum Tok : int {
  kTokEnd = 0,
  kTokEol = 258, kTokBoolLit, kTokFloatLit, kTokIntLit, kTokIdent, kTokDateLit, kTokStringLit,
  kTokByte = 265, kTokBoolean, kTokInteger, kTokLong, kTokSingle, kTokDouble,
  kTokAsDate = 271, kTokAsString, kTokAny, kTokVariant, kTokObject, kTokEndOfSource,
  kTokLib = 277, kTokAs, kTokAsHash, kTokByRef, kTokBeep, kTokCall, kTokChDir, kTokChDrive, kTokClose, kTokConst,
  kTokDeclare, kTokAlias, kTokDo, kTokExitDo, kTokLoop, kTokEnum, kTokEndEnum, kTokErase, kTokError, kTokEvent,
  kTokByVal, kTokFileCopy, kTokFor, kTokExitFor, kTokFunction, kTokExitFunction,
  kTokEndFunction = 303, kTokGet, kTokGetHash, kTokGoto, kTokGosub, kTokOnErrorGoto0,
  kTokAmp = 309, kTokFlush, kTokIf, kTokThen, kTokElse, kTokElseIf, kTokEndIf,
  kTokEnd2 = 316, kTokOnErrorResumeNext, kTokInput, kTokInputHash, kTokKill, kTokLet, kTokLineInput,
  kTokLineInputHash, kTokLSet, kTokMid, kTokMkDir, kTokNext, kTokNew, kTokOn, kTokOpen,
  kTokPrint = 331, kTokPrintHash, kTokPut, kTokPutHash, kTokRandomize, kTokDim, kTokReset, kTokResume, kTokReturn,
  kTokRmDir, kTokRSet, kTokSeek, kTokSeekHash, kTokUntil, kTokInclude, kTokLenEq,
  kTokSelectCase = 347, kTokCaseElse, kTokCase, kTokEndSelect, kTokComma, kTokSemicolon, kTokSet, kTokSetAttr,
  kTokStatic, kTokStep, kTokStop,
  kTokSub = 358, kTokEndSub, kTokExitSub, kTokTo, kTokWhile, kTokWend,
  kTokWidthHash = 364, kTokWriteHash, kTokWait, kTokPause, kTokTrace, kTokDateEq, kTokTimeEq,
  kTokDotName = 371, kTokSpc, kTokTab, kTokTabParen,
  kTokForAppend = 375, kTokForBinary, kTokForInput, kTokForOutput, kTokForRandom,
  kTokAccessRead = 380, kTokAccessWrite, kTokAccessReadWrite,
  kTokName = 383, kTokDoWhile, kTokDoUntil, kTokShared,
  kTokLockRead = 387, kTokLockWrite, kTokLockReadWrite,
  kTokResumeNext = 390, kTokEmpty, kTokNothing, kTokNull, kTokPreserve, kTokReDim,
  kTokHash = 396, kTokNe, kTokLe, kTokGe, kTokEq, kTokLt, kTokGt,
  kTokAddressOf = 403, kTokAnd, kTokOr, kTokNot, kTokXor, kTokEqv, kTokImp, kTokIs, kTokLike, kTokMod,
  kTokSlash = 413, kTokBackslash, kTokCaret,
  // Our own: a label defined at the start of a line.
  kTokLabelDef = 500,
  kTokPlus = '+', kTokMinus = '-', kTokStar = '*', kTokLParen = '(', kTokRParen = ')',
};

struct Token {
  int code = kTokEnd;
  int line = 1;              // line where the token starts
  int eolCount = 0;          // line breaks covered by an EOL
  std::int64_t intValue = 0;
  double floatValue = 0;
  std::u16string text;       // string literal text
  std::string name;          // identifier or label as written
};

class BasicScanner {
 public:
  explicit BasicScanner(std::string_view text) : m_text(text) {}
  Token Next();
  // Reads the text of a date literal after its opening '#' up to the closing
  // one; false when the line ends first.
  bool ReadDateLiteral(std::u16string* text);
  int Line() const { return m_line; }

 private:
  int Peek(std::size_t ahead = 0) const {
    return m_pos + ahead < m_text.size() ? static_cast<unsigned char>(m_text[m_pos + ahead]) : -1;
  }
  void SkipBlanks();
  // Matches the next word (after blanks) without consuming on failure.
  bool MatchWord(std::string_view word);
  bool MatchHash();
  std::string ReadWord();

  std::string_view m_text;
  std::size_t m_pos = 0;
  int m_line = 1;
  bool m_lineStart = true;
};

}  // namespace mv
