// Numeric evaluation must not touch the heap: every global allocation of
// this test binary is counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "formula_fixture.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// The replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  ++g_allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace mv {
namespace {

TEST(FormulaAllocation, NumericEvaluationAllocatesNothing) {
  InstallFormulaEngine();
  testing::Fixture fx;
  CMVTableCompiler compiler;
  ASSERT_TRUE(compiler.Compile(u"Width*0.5+1 in", &fx.first->height, fx.first, 2));
  ASSERT_TRUE(compiler.Compile(
      u"Height*2+_SQRT(Height)*Geometry2.X3-_IF(Width>1;_MAX(1;Parent.Width);2)+_ROUND(_ATAN2(1;Width);3)"
      u"+_WORLDX(1;2)+_CENTERY()",
      &fx.first->variables[0]->x, fx.first, 74));
  fx.first->variables[0]->x.Evaluate();  // first use builds the dispatch table
  const double first = fx.first->variables[0]->x.GetDouble();
  fx.first->height.Invalidate();
  fx.first->variables[0]->x.Invalidate();
  const long before = g_allocations.load();
  fx.first->variables[0]->x.Evaluate();
  EXPECT_EQ(g_allocations.load() - before, 0);
  EXPECT_EQ(GetValueError(), 0);
  EXPECT_EQ(fx.first->variables[0]->x.GetDouble(), first);
  EXPECT_TRUE(fx.first->height.IsValid());
}

}  // namespace
}  // namespace mv
