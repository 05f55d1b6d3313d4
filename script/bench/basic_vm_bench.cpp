// Speed of the MVBasic machine on two classic loads: a counted loop of
// integer additions and a recursive Fibonacci.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "script/basic_program.h"

namespace {

class QuietOwner : public CBProgramOwner {
 public:
  void Output(const std::u16string&) override {}
};

std::unique_ptr<CBProgram> Compiled(QuietOwner& owner, const std::string& source) {
  auto program = std::make_unique<CBProgram>(&owner, 61, 61);
  program->MainModule().SetText(source);
  if (program->Compile(nullptr) != 0) return nullptr;
  return program;
}

void RunProgram(benchmark::State& state, const std::string& source) {
  QuietOwner owner;
  auto program = Compiled(owner, source);
  if (!program) {
    state.SkipWithError("program does not compile");
    return;
  }
  for (auto _ : state) {
    program->SetActive(false);
    program->RunMain();
    benchmark::ClobberMemory();
  }
}

void BM_IntegerAdditionLoop(benchmark::State& state) {
  RunProgram(state,
             "Dim s As Long, i As Long\n"
             "For i = 1 To 10000000\n"
             "  s = s + 1\n"
             "Next\n");
  state.SetItemsProcessed(state.iterations() * 10000000);
}
BENCHMARK(BM_IntegerAdditionLoop)->Unit(benchmark::kMillisecond);

void BM_RecursiveFibonacci27(benchmark::State& state) {
  RunProgram(state,
             "Function Fib(n As Long) As Long\n"
             "  If n < 2 Then\n"
             "    Fib = n\n"
             "  Else\n"
             "    Fib = Fib(n - 1) + Fib(n - 2)\n"
             "  End If\n"
             "End Function\n"
             "x = Fib(27)\n");
}
BENCHMARK(BM_RecursiveFibonacci27)->Unit(benchmark::kMillisecond);

}  // namespace
