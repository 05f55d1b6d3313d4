// The report procedure of a report template, called with a text argument.
// Formulas call procedures with an object first; a report procedure takes
// the report file's path first, so it is pushed here by hand.
#include "app/command_file.h"

#include <mutex>

#include "core/script_context.h"
#include "platform/base/utf16.h"
#include "script/basic_program.h"
#include "script/basic_stack.h"
#include "script/script_engine_adapter.h"

CIACommandSerializer::ProcedureRun CIACommandSerializer::RunReportProcedure(CMVScriptLevel& level,
                                                                            const std::u16string& argument,
                                                                            std::string& errors) {
  std::lock_guard<std::recursive_mutex> lock(mv::ScriptMutex());
  mv::IScriptProgram* program = level.GetProgram();
  CBProgram* basic = mv::GetBasicProgram(program);
  if (basic == nullptr) return ProcedureRun::kNoProcedure;
  // A context without source of its own still reaches the procedures of the
  // enclosing contexts, which its compile compiles first.
  if (!program->IsCompiled()) {
    (void)level.Compile([&errors](const std::u16string& message, std::int32_t line, const std::u16string& file) {
      const bool ownLine = line > 0 && file.empty();
      errors += (ownLine ? "line " + std::to_string(line) + ": " : std::string()) + mv::Utf16ToUtf8(message) + "\n";
    });
  }
  // A context whose own script does not compile runs nothing, not even a
  // procedure of the same name that an enclosing context has.
  if (!errors.empty()) return ProcedureRun::kNotCompiled;
  CFunctionItem* procedure = basic->FindSymbol(kReportProcedure);
  if (procedure == nullptr || procedure->Kind() != kFuncBasic || procedure->codeAddress == 0)
    return ProcedureRun::kNoProcedure;
  CBProgram* owner = basic->FindProgramOfFunction(procedure);
  if (owner == nullptr || !owner->IsCompiled()) return ProcedureRun::kNotCompiled;

  CBStack& stack = CBStack::Global();
  const std::size_t depth = stack.Count();
  const int count = procedure->ParamCount();
  if (depth + static_cast<std::size_t>(count) + 1 >= stack.Capacity()) return ProcedureRun::kNotCompiled;
  if (count > 0) stack.Push() = CBValue::Text(argument);
  for (int index = 1; index < count; ++index) stack.Push();
  owner->RunProcedure(procedure);
  // Whatever the procedure left, and a Function's result, goes.
  stack.Unwind(depth);
  return ProcedureRun::kRan;
}
