#include "script/basic_scanner.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

namespace mv {

namespace {

bool IsIdentStart(int c) { return c >= 0 && (std::isalpha(c) || c == '_' || c >= 0x80); }
bool IsIdentChar(int c) { return c >= 0 && (std::isalnum(c) || c == '_' || c >= 0x80); }

std::string Upper(std::string_view s) {
  std::string u(s);
  for (char& c : u) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return u;
}

const std::unordered_map<std::string, int>& SimpleKeywords() {
  static const std::unordered_map<std::string, int> k = {
      {"LIB", kTokLib}, {"BYREF", kTokByRef}, {"BEEP", kTokBeep}, {"CALL", kTokCall}, {"CHDIR", kTokChDir},
      {"CHDRIVE", kTokChDrive}, {"CLOSE", kTokClose}, {"CONST", kTokConst}, {"DECLARE", kTokDeclare},
      {"ALIAS", kTokAlias}, {"LOOP", kTokLoop}, {"ENUM", kTokEnum}, {"ERASE", kTokErase}, {"ERROR", kTokError},
      {"EVENT", kTokEvent}, {"BYVAL", kTokByVal}, {"FILECOPY", kTokFileCopy}, {"FUNCTION", kTokFunction},
      {"GOTO", kTokGoto}, {"GOSUB", kTokGosub}, {"FLUSH", kTokFlush}, {"IF", kTokIf}, {"THEN", kTokThen},
      {"ELSE", kTokElse}, {"ELSEIF", kTokElseIf}, {"ELSIF", kTokElseIf}, {"ENDIF", kTokEndIf}, {"FI", kTokEndIf},
      {"KILL", kTokKill}, {"LET", kTokLet}, {"LSET", kTokLSet}, {"MKDIR", kTokMkDir}, {"NEXT", kTokNext},
      {"NEW", kTokNew}, {"OPEN", kTokOpen}, {"RANDOMIZE", kTokRandomize}, {"DIM", kTokDim}, {"RESET", kTokReset},
      {"RETURN", kTokReturn}, {"RMDIR", kTokRmDir}, {"RSET", kTokRSet}, {"UNTIL", kTokUntil}, {"SET", kTokSet},
      {"SETATTR", kTokSetAttr}, {"STATIC", kTokStatic}, {"STEP", kTokStep}, {"STOP", kTokStop}, {"SUB", kTokSub},
      {"SUBROUTINE", kTokSub}, {"TO", kTokTo}, {"WHILE", kTokWhile}, {"WEND", kTokWend}, {"WAIT", kTokWait},
      {"PAUSE", kTokPause}, {"TRACE", kTokTrace}, {"SPC", kTokSpc}, {"NAME", kTokName}, {"SHARED", kTokShared},
      {"EMPTY", kTokEmpty}, {"NOTHING", kTokNothing}, {"NULL", kTokNull}, {"PRESERVE", kTokPreserve},
      {"REDIM", kTokReDim}, {"ADDRESSOF", kTokAddressOf}, {"AND", kTokAnd}, {"OR", kTokOr}, {"NOT", kTokNot},
      {"XOR", kTokXor}, {"EQV", kTokEqv}, {"IMP", kTokImp}, {"IS", kTokIs}, {"LIKE", kTokLike}, {"MOD", kTokMod},
      {"BYTE", kTokByte}, {"BOOLEAN", kTokBoolean}, {"INTEGER", kTokInteger}, {"LONG", kTokLong},
      {"SINGLE", kTokSingle}, {"DOUBLE", kTokDouble}, {"ANY", kTokAny}, {"VARIANT", kTokVariant},
      {"OBJECT", kTokObject}, {"CASE", kTokCase},
  };
  return k;
}

const std::unordered_map<std::string, std::int64_t>& AttributeNames() {
  static const std::unordered_map<std::string, std::int64_t> k = {
      {"MVBNORMAL", 0}, {"MVBREADONLY", 1}, {"MVBHIDDEN", 2}, {"MVBSYSTEM", 4},
      {"MVBVOLUME", 8}, {"MVBDIRECTORY", 16}, {"MVBARCHIVE", 32}, {"MVBALIAS", 64},
  };
  return k;
}

}  // namespace

void BasicScanner::SkipBlanks() {
  while (Peek() == ' ' || Peek() == '\t') ++m_pos;
}

std::string BasicScanner::ReadWord() {
  const std::size_t start = m_pos;
  while (IsIdentChar(Peek())) ++m_pos;
  if (Peek() == '$') ++m_pos;
  return std::string(m_text.substr(start, m_pos - start));
}

bool BasicScanner::MatchWord(std::string_view word) {
  const std::size_t save = m_pos;
  SkipBlanks();
  const std::size_t start = m_pos;
  std::size_t n = 0;
  while (IsIdentChar(Peek(n))) ++n;
  if (n == word.size() && Upper(m_text.substr(start, n)) == word) {
    m_pos += n;
    return true;
  }
  m_pos = save;
  return false;
}

bool BasicScanner::MatchHash() {
  const std::size_t save = m_pos;
  SkipBlanks();
  if (Peek() == '#') {
    ++m_pos;
    return true;
  }
  m_pos = save;
  return false;
}

bool BasicScanner::ReadDateLiteral(std::u16string* text) {
  const std::size_t start = m_pos;
  while (Peek() >= 0 && Peek() != '#' && Peek() != '\n' && Peek() != '\r') ++m_pos;
  if (Peek() != '#') {
    m_pos = start;
    return false;
  }
  *text = Utf8ToUtf16(m_text.substr(start, m_pos - start));
  ++m_pos;
  return true;
}

Token BasicScanner::Next() {
  Token t;
  for (;;) {
    SkipBlanks();
    const int c = Peek();
    if (c == '\'' || (c == '/' && Peek(1) == '/')) {
      while (Peek() >= 0 && Peek() != '\n' && Peek() != '\r') ++m_pos;
      continue;
    }
    if (m_lineStart && (c == 'r' || c == 'R') && MatchWord("REM")) {
      while (Peek() >= 0 && Peek() != '\n' && Peek() != '\r') ++m_pos;
      continue;
    }
    break;
  }
  t.line = m_line;
  const int c = Peek();
  const bool atLineStart = m_lineStart;
  m_lineStart = false;
  if (c < 0 || c == 0) {
    t.code = kTokEndOfSource;
    return t;
  }
  if (c == '\n' || c == '\r') {
    int count = 0;
    for (;;) {
      const int a = Peek();
      if (a == '\n' || a == '\r') {
        ++m_pos;
        const int b = Peek();
        if ((b == '\n' || b == '\r') && b != a) ++m_pos;
        ++count;
        SkipBlanks();
        continue;
      }
      if (a == '\'' || (a == '/' && Peek(1) == '/')) {
        while (Peek() >= 0 && Peek() != '\n' && Peek() != '\r') ++m_pos;
        continue;
      }
      break;
    }
    m_line += count;
    m_lineStart = true;
    t.code = kTokEol;
    t.eolCount = count;
    return t;
  }
  if (c == ':' || c == '|') {
    ++m_pos;
    m_lineStart = true;  // a new statement begins; REM and Mid are recognised again
    t.code = kTokEol;
    return t;
  }
  // Labels: a number at the start of a line, or a name followed by a colon.
  if (atLineStart && std::isdigit(c)) {
    const std::size_t start = m_pos;
    while (Peek() >= 0 && std::isdigit(Peek())) ++m_pos;
    const std::string digits(m_text.substr(start, m_pos - start));
    if (Peek() == ':') ++m_pos;
    t.code = kTokLabelDef;
    t.name = std::to_string(std::strtoll(digits.c_str(), nullptr, 10));
    m_lineStart = true;
    return t;
  }
  if (IsIdentStart(c)) {
    std::string word = ReadWord();
    std::string up = Upper(word);
    if (atLineStart && Peek() == ':' && SimpleKeywords().count(up) == 0) {
      ++m_pos;
      t.code = kTokLabelDef;
      t.name = word;
      m_lineStart = true;
      return t;
    }
    t.name = word;
    if (up == "TRUE" || up == "FALSE") {
      t.code = kTokBoolLit;
      t.intValue = up == "TRUE";
      return t;
    }
    if (auto it = AttributeNames().find(up); it != AttributeNames().end()) {
      t.code = kTokIntLit;
      t.intValue = it->second;
      return t;
    }
    if (up == "REM") {
      while (Peek() >= 0 && Peek() != '\n' && Peek() != '\r') ++m_pos;
      return Next();
    }
    if (up == "AS") {
      if (MatchWord("DATE")) { t.code = kTokAsDate; t.intValue = 7; return t; }
      if (MatchWord("STRING")) { t.code = kTokAsString; t.intValue = 8; return t; }
      if (MatchHash()) { t.code = kTokAsHash; return t; }
      t.code = kTokAs;
      return t;
    }
    if (up == "EXIT") {
      if (MatchWord("DO")) { t.code = kTokExitDo; return t; }
      if (MatchWord("FOR")) { t.code = kTokExitFor; return t; }
      if (MatchWord("FUNCTION")) { t.code = kTokExitFunction; return t; }
      if (MatchWord("SUB")) { t.code = kTokExitSub; return t; }
      t.code = kTokIdent;
      return t;
    }
    if (up == "END") {
      const std::size_t save = m_pos;
      if (Peek() == '-') ++m_pos;
      if (MatchWord("FUNCTION")) { t.code = kTokEndFunction; return t; }
      if (MatchWord("IF")) { t.code = kTokEndIf; return t; }
      if (MatchWord("SELECT")) { t.code = kTokEndSelect; return t; }
      if (MatchWord("SUB")) { t.code = kTokEndSub; return t; }
      if (MatchWord("ENUM")) { t.code = kTokEndEnum; return t; }
      if (MatchWord("WHILE")) { t.code = kTokWend; return t; }
      m_pos = save;
      t.code = kTokEnd2;
      return t;
    }
    if (up == "ON") {
      const std::size_t save = m_pos;
      if (MatchWord("ERROR")) {
        const std::size_t afterError = m_pos;
        if (MatchWord("GOTO")) {
          SkipBlanks();
          if (Peek() == '0' && !std::isdigit(Peek(1)) && !IsIdentChar(Peek(1))) {
            ++m_pos;
            t.code = kTokOnErrorGoto0;
            return t;
          }
        }
        m_pos = afterError;
        if (MatchWord("RESUME") && MatchWord("NEXT")) {
          t.code = kTokOnErrorResumeNext;
          return t;
        }
      }
      m_pos = save;
      t.code = kTokOn;
      return t;
    }
    if (up == "RESUME") {
      t.code = MatchWord("NEXT") ? kTokResumeNext : kTokResume;
      return t;
    }
    if (up == "LINE") {
      const std::size_t save = m_pos;
      if (MatchWord("INPUT")) {
        t.code = MatchHash() ? kTokLineInputHash : kTokLineInput;
        return t;
      }
      m_pos = save;
      t.code = kTokIdent;
      return t;
    }
    if (up == "SELECT") {
      if (MatchWord("CASE")) { t.code = kTokSelectCase; return t; }
      t.code = kTokIdent;
      return t;
    }
    if (up == "CASE") {
      t.code = MatchWord("ELSE") ? kTokCaseElse : kTokCase;
      return t;
    }
    if (up == "DO") {
      if (MatchWord("WHILE")) { t.code = kTokDoWhile; return t; }
      if (MatchWord("UNTIL")) { t.code = kTokDoUntil; return t; }
      t.code = kTokDo;
      return t;
    }
    if (up == "FOR") {
      if (MatchWord("APPEND")) { t.code = kTokForAppend; return t; }
      if (MatchWord("BINARY")) { t.code = kTokForBinary; return t; }
      if (MatchWord("INPUT")) { t.code = kTokForInput; return t; }
      if (MatchWord("OUTPUT")) { t.code = kTokForOutput; return t; }
      if (MatchWord("RANDOM")) { t.code = kTokForRandom; return t; }
      t.code = kTokFor;
      return t;
    }
    if (up == "ACCESS") {
      if (MatchWord("READ")) {
        t.code = MatchWord("WRITE") ? kTokAccessReadWrite : kTokAccessRead;
        return t;
      }
      if (MatchWord("WRITE")) { t.code = kTokAccessWrite; return t; }
      t.code = kTokIdent;
      return t;
    }
    if (up == "LOCK") {
      if (MatchWord("READ")) {
        t.code = MatchWord("WRITE") ? kTokLockReadWrite : kTokLockRead;
        return t;
      }
      if (MatchWord("WRITE")) { t.code = kTokLockWrite; return t; }
      t.code = kTokIdent;
      return t;
    }
    auto hashForm = [&](int plain, int hashed) {
      t.code = MatchHash() ? hashed : plain;
      return t;
    };
    if (up == "PRINT") return hashForm(kTokPrint, kTokPrintHash);
    if (up == "GET") return hashForm(kTokGet, kTokGetHash);
    if (up == "PUT") return hashForm(kTokPut, kTokPutHash);
    if (up == "WIDTH") return hashForm(kTokIdent, kTokWidthHash);
    if (up == "WRITE") return hashForm(kTokIdent, kTokWriteHash);
    auto followedBy = [&](char ch) {
      std::size_t n = 0;
      while (Peek(n) == ' ' || Peek(n) == '\t') ++n;
      return Peek(n) == ch && !(ch == '=' && Peek(n + 1) == '=');
    };
    if (up == "INPUT") {
      if (followedBy('(')) { t.code = kTokIdent; return t; }
      return hashForm(kTokInput, kTokInputHash);
    }
    if (up == "SEEK") {
      if (followedBy('(')) { t.code = kTokIdent; return t; }
      return hashForm(kTokSeek, kTokSeekHash);
    }
    if (up == "TAB") {
      t.code = followedBy('(') ? kTokTabParen : kTokTab;
      return t;
    }
    if (up == "LEN" || up == "DATE" || up == "TIME") {
      // Date = and Time = set the clock only as statements.
      if (followedBy('=') && (up == "LEN" || atLineStart)) {
        SkipBlanks();
        ++m_pos;
        t.code = up == "LEN" ? kTokLenEq : (up == "DATE" ? kTokDateEq : kTokTimeEq);
        return t;
      }
      t.code = kTokIdent;
      return t;
    }
    if (up == "MID") {
      t.code = atLineStart ? kTokMid : kTokIdent;
      return t;
    }
    if (auto it = SimpleKeywords().find(up); it != SimpleKeywords().end()) {
      t.code = it->second;
      if (t.code >= kTokByte && t.code <= kTokDouble) t.intValue = t.code - kTokByte + 1;
      return t;
    }
    t.code = kTokIdent;
    return t;
  }
  if (c == '#') {
    ++m_pos;
    if (atLineStart && MatchWord("INCLUDE")) {
      t.code = kTokInclude;
      return t;
    }
    t.code = kTokHash;
    return t;
  }
  if (c == '"') {
    ++m_pos;
    std::string bytes;
    for (;;) {
      const int a = Peek();
      if (a < 0 || a == '\n' || a == '\r') {
        t.code = '"';  // unterminated: no rule accepts it
        return t;
      }
      ++m_pos;
      if (a == '"') {
        if (Peek() == '"') {
          bytes += '"';
          ++m_pos;
          continue;
        }
        break;
      }
      bytes += static_cast<char>(a);
    }
    t.code = kTokStringLit;
    t.text = Utf8ToUtf16(bytes);
    return t;
  }
  if (std::isdigit(c) || (c == '.' && Peek(1) >= 0 && std::isdigit(Peek(1)))) {
    const std::size_t start = m_pos;
    bool isFloat = false;
    while (Peek() >= 0 && std::isdigit(Peek())) ++m_pos;
    if (Peek() == '.') {
      isFloat = true;
      ++m_pos;
      while (Peek() >= 0 && std::isdigit(Peek())) ++m_pos;
    }
    if ((Peek() == 'e' || Peek() == 'E') &&
        (std::isdigit(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && Peek(2) >= 0 && std::isdigit(Peek(2))))) {
      isFloat = true;
      m_pos += 2;
      while (Peek() >= 0 && std::isdigit(Peek())) ++m_pos;
    }
    const std::string num(m_text.substr(start, m_pos - start));
    const double d = std::strtod(num.c_str(), nullptr);
    if (!isFloat && d <= 2147483647.0) {
      t.code = kTokIntLit;
      t.intValue = static_cast<std::int64_t>(d);
    } else {
      t.code = kTokFloatLit;
      t.floatValue = d;
    }
    return t;
  }
  if (c == '&') {
    const int n = Peek(1);
    const int base = (n == 'H' || n == 'h') ? 16 : (n == 'O' || n == 'o') ? 8 : (n == 'B' || n == 'b') ? 2 : 0;
    if (base) {
      std::size_t k = 2;
      std::int64_t v = 0;
      std::size_t digits = 0;
      for (;; ++k) {
        const int d = Peek(k);
        int dv;
        if (d >= '0' && d <= '9') dv = d - '0';
        else if (d >= 'a' && d <= 'f') dv = d - 'a' + 10;
        else if (d >= 'A' && d <= 'F') dv = d - 'A' + 10;
        else break;
        if (dv >= base) break;
        v = (v * base + dv) & 0xFFFFFFFFLL;
        ++digits;
      }
      if (digits > 0) {
        m_pos += k;
        t.code = kTokIntLit;
        t.intValue = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
        return t;
      }
    }
    ++m_pos;
    t.code = kTokAmp;
    return t;
  }
  if (c == '.') {
    ++m_pos;
    SkipBlanks();
    if (IsIdentStart(Peek())) {
      t.code = kTokDotName;
      t.name = ReadWord();
      return t;
    }
    t.code = '.';
    return t;
  }
  ++m_pos;
  switch (c) {
    case ',': t.code = kTokComma; return t;
    case ';': t.code = kTokSemicolon; return t;
    case '?': t.code = kTokPrint; return t;
    case '!': t.code = kTokNot; return t;
    case '/': t.code = kTokSlash; return t;
    case '\\': t.code = kTokBackslash; return t;
    case '^': t.code = kTokCaret; return t;
    case '=': t.code = kTokEq; return t;
    case '*':
      if (Peek() == '*') {
        ++m_pos;
        t.code = kTokCaret;
        return t;
      }
      t.code = '*';
      return t;
    case '<':
      if (Peek() == '>') { ++m_pos; t.code = kTokNe; return t; }
      if (Peek() == '=') { ++m_pos; t.code = kTokLe; return t; }
      t.code = kTokLt;
      return t;
    case '>':
      if (Peek() == '=') { ++m_pos; t.code = kTokGe; return t; }
      t.code = kTokGt;
      return t;
    default: t.code = c; return t;
  }
}

}  // namespace mv
