// The MVBasic compiler: a recursive-descent parser over the token stream of
// the scanner that emits machine code into the program as it reads. Internal
// to the script library.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "script/basic_program.h"
#include "script/basic_scanner.h"

class BasicCompiler {
 public:
  explicit BasicCompiler(CBProgram& program);
  ~BasicCompiler();
  // 0 accepted, 1 syntax error or fatal error.
  int Parse();

 private:
  struct Expr;
  struct Access;
  struct Block;
  struct PendingRef;
  struct ScannerFrame;
  // What a Sub, Function or Declare header gives after the name (and after
  // Lib and Alias): its parameters and, for a function, its result type.
  struct ProcedureSignature {
    std::vector<std::pair<std::string, CBValue>> params;
    int resultType = mv::kTypeNoResult;
    CClassItem* resultClass = nullptr;
  };

  // Tokens
  void Advance();
  bool Accept(int code);
  bool Expect(int code);
  void SyntaxError();
  bool AtStatementEnd() const;
  void OpenPendingInclude();

  // Errors
  void CompileError(int number, const std::string* name = nullptr);
  void CompileErrorAt(int number, int line, const std::string* name);
  void Abort() { m_abort = true; }

  // Emission
  CBInstruction& Emit(int opcode);
  CBInstruction& EmitWith(int opcode, std::unique_ptr<CBOperand> operand);
  std::size_t EmitJump(int opcode);  // address patched later
  void Patch(std::size_t index, std::size_t address);
  void EmitPushConstant(const CBValue& value);
  void EmitPushLong(std::int32_t v) { EmitPushConstant(CBValue::Long(v)); }
  void EmitPushText(std::u16string_view text) { EmitPushConstant(CBValue::Text(text)); }
  std::unique_ptr<CBOperand> OperandFromSymbol(CSymbolItem& symbol);

  // Names and symbols
  CSymbolItem* FindVariable(const std::string& name, bool thisScopeOnly);
  CSymbolItem* CreateVariable(const std::string& name, const CBValue& templ, CClassItem* cls);
  CSymbolItem* HiddenVariable(const char* prefix, int type);
  void DeclareLabel(const std::string& name);
  void UseLabel(CBInstruction& instruction, const std::string& name);
  void ReportPendingRefs(std::vector<PendingRef>& refs);
  CClassItem* FindClass(const std::string& name) const;

  // Statements
  void ParseStatementList(std::initializer_list<int> terminators);
  void ParseStatement();
  void EndStatement();
  void ParseDim(bool isStatic);
  void ParseReDim();
  void ParseConst();
  void ParseEnum();
  bool ParseTypeClause(int* type, CClassItem** cls, bool* isNew, int* fixedLength, bool allowNew);
  void ParseIf();
  void ParseFor();
  void ParseDo(int head);
  void ParseWhile();
  void ParseSelect();
  void ParseProcedure(bool isFunction);
  void ParseDeclare();
  bool ParseParams(std::vector<std::pair<std::string, CBValue>>* params);
  bool ParseProcedureName(std::string* name);
  bool ParseSignature(bool isFunction, ProcedureSignature* signature);
  void ParseExit(int token);
  void ParseOn();
  void ParseResume(int token);
  void ParsePrint(bool toFile);
  void ParseWrite();
  void ParseInput(bool fromFile, bool line);
  void ParseOpen();
  void ParseCloseFlush(int opcode);
  void ParseGetPut(int opcode);
  void ParseSet();
  void ParseAssignOrCall(bool viaCall);
  void ParseStringAssign(int opcode);
  void ParseMidAssign();
  void ParseErase();
  void ParseSimple(int opcode, int argumentCount);
  void ParseInclude();

  // Expressions
  Expr ParseExpr();
  Expr ParseImp();
  Expr ParseEqv();
  Expr ParseXor();
  Expr ParseOr();
  Expr ParseAnd();
  Expr ParseNot();
  Expr ParseCompare();
  Expr ParseConcat();
  Expr ParseAdd();
  Expr ParseMod();
  Expr ParseIntDiv();
  Expr ParseMul();
  Expr ParseUnary();
  Expr ParsePower();
  Expr ParseAtom();
  Expr Binary(int opcode, Expr left, Expr right);
  void Materialize(Expr& e);
  void ParseValue();  // an expression left on the stack
  bool ParseConstExpr(CBValue* value);

  // References
  Access ParseReference();
  void ParseArguments(CFunctionItem* procedure, const std::string& name, int* count);
  void FinishValue(Access& access);
  void FinishCall(Access& access, bool discardResult);
  void FinishStore(Access& access, int opcode);
  void CompleteCall(Access& access);

  CBProgram& m_program;
  std::vector<std::unique_ptr<ScannerFrame>> m_scanners;
  mv::Token m_tok;
  int m_line = 1;            // line of the statement being compiled
  std::int32_t m_statement = 1;
  bool m_abort = false;
  int m_nesting = 0;  // blocks and parenthesised expressions open
  bool EnterNesting();
  bool m_syntaxError = false;
  std::string m_pendingInclude;
  bool m_includePending = false;

  // Procedure state
  CFunctionItem* m_proc = nullptr;
  std::unique_ptr<CSymbolsTable> m_locals;
  std::vector<CBValue>* m_frame = nullptr;  // frame templates of the procedure
  std::int32_t m_frameBase = 0;             // slot of the first frame template
  std::vector<std::size_t> m_exitProc;      // Exit Sub / Exit Function jumps
  int m_hiddenCounter = 0;

  std::vector<Block> m_blocks;
  std::vector<PendingRef> m_moduleRefs;
  std::vector<PendingRef> m_procRefs;
  std::vector<CFunctionItem*> m_argContext;  // procedures whose arguments are being compiled
  std::size_t m_lastVarPush = static_cast<std::size_t>(-1);
};
