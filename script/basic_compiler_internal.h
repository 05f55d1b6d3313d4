// Pieces shared by the source files of the MVBasic compiler; not part of the
// library's interface.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "script/basic_compiler.h"

namespace mv::compiling {

// Opcode of a binary operator token; -1 when the token is none.
int BinaryOpcode(int tok);
// The value operation of an operator opcode.
BinaryOp OpOf(int opcode);
inline std::u16string Wide(const std::string& s) { return Utf8ToUtf16(s); }
// The value passed for an omitted argument: the parameter's default, or an
// empty value of its declared type (a by-reference mark dropped).
CBValue DefaultArgument(const CFunctionItem& proc, int index);
// A named constant as its uses see it: the literal kinds, so Byte and Integer
// constants come back as Long and Single ones as Double.
CBValue FoldedConstant(const CBValue& value);
// Words a script may not publish as its own symbols.
inline bool IsTypeToken(int code) { return code >= kTokByte && code <= kTokObject; }

}  // namespace mv::compiling

struct BasicCompiler::Expr {
  bool isConst = false;
  CBValue value;
};

enum class AccessKind { kNone, kVariable, kCall, kMethod, kPropGet, kUndefined };

struct BasicCompiler::Access {
  AccessKind kind = AccessKind::kNone;
  bool reported = false;  // its error is already out: no second one for the same name
  std::string name;
  CSymbolItem* symbol = nullptr;
  int subscripts = 0;
  CFunctionItem* proc = nullptr;
  CClassItem* cls = nullptr;        // class of the object a member belongs to
  CPropertyItem* prop = nullptr;
  int args = 0;
  bool hadParens = false;
};

enum class BlockKind { kIf, kFor, kDo, kWhile, kSelect, kSub, kFunction };

struct BasicCompiler::Block {
  Block(BlockKind k, int l) : kind(k), line(l) {}
  BlockKind kind;
  int line;
  bool sawElse = false;
  std::vector<std::size_t> exits;  // Exit For / Exit Do jumps
};

struct BasicCompiler::PendingRef {
  CBOperand* operand;
  std::string name;
  int line;
  CBSrcModule* module;
};

struct BasicCompiler::ScannerFrame {
  std::string text;  // keeps the source alive for the scanner
  std::unique_ptr<mv::BasicScanner> scanner;
  CBSrcModule* module;
  std::string path;
};
