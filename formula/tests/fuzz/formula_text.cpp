// Formula text as a user or a file types it (UTF-8 here), compiled into a
// cell of a small drawing with its dependencies; what compiles is
// evaluated once, printed, and the printed text compiled again.
#include <string_view>

#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "formula/tests/formula_fixture.h"
#include "platform/base/utf16.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(formula_text) {
  static const bool installed = [] {
    mv::InstallFormulaEngine();
    return true;
  }();
  (void)installed;
  const std::u16string text =
      mv::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  mv::testing::Fixture fixture;
  CMVTableCompiler compiler;
  // Height of the first shape: cell number 2.
  if (!compiler.Compile(text, &fixture.first->height, fixture.first, 2)) return;
  fixture.first->height.Evaluate();
  const std::u16string printed = fixture.first->GetCellFormulaText(fixture.first->height);
  (void)compiler.Compile(printed, &fixture.first->angle, fixture.first, 3);
  fixture.first->angle.Evaluate();
}
