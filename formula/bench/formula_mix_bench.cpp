// Compiling and printing the formulas of a drawing of boxes and connectors:
// every connector end glued to a connection point of its own box (texts that
// differ per connector), boxes sized from other boxes, functions. Compiling
// registers each formula's references in the dependency graph, as loading a
// drawing does; printing writes the stored, unbound form back to text.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/dependency_graph.h"
#include "core/mv_formula.h"
#include "core/property_cells.h"
#include "core/si_owner.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"

namespace {

constexpr int kShapeType = 59;
constexpr int kPageType = 44;
constexpr int kConnectRows = 4;

class MixObject : public CMVSIOwner {
 public:
  MixObject(int type, std::int32_t id, CMVSIOwner* container) : m_type(type), m_id(id), m_container(container) {}
  bool IsKindOf(int typeCode) const override { return typeCode == m_type || CMVSIOwner::IsKindOf(typeCode); }
  int GetTypeCode() const override { return m_type; }
  mv::Status Serialize(mv::ObjectStream&) override { return mv::Status::Ok(); }
  CMVSIOwner* GetContainer() override { return m_container; }
  bool GetObjectId(std::int32_t& id) const override {
    id = m_id;
    return m_id != 0;
  }
  CMVSIOwner* GetDocument() override { return m_container ? m_container->GetDocument() : this; }
  CMVSIOwner* FindShapeById(std::int32_t id) override { return GetDocument()->FindShapeById(id); }
  CMVSIOwner* FindObjectById(std::int32_t id) override { return GetDocument()->FindObjectById(id); }
  CMVDependencyGraph* GetDependencyGraph() override { return GetDocument()->GetDependencyGraph(); }

 private:
  int m_type;
  std::int32_t m_id;
  CMVSIOwner* m_container;
};

// A box or a connector: placement cells, the glue cells and a connection
// section.
class MixShape : public MixObject {
 public:
  MixShape(int type, std::int32_t id, CMVSIOwner* container) : MixObject(type, id, container) {
    const std::pair<int, CMVProperty*> cells[] = {
        {1, &width},   {2, &height},  {3, &angle},      {4, &pinX},      {5, &pinY},       {6, &flipX},
        {7, &flipY},   {8, &locPinX}, {9, &locPinY},    {10, &beginX},   {11, &beginY},    {12, &endX},
        {13, &endY},   {126, &eventMove}, {129, &objBegin}, {130, &objEnd}, {131, &typeBegin}, {132, &typeEnd}};
    for (const auto& [number, cell] : cells) m_single[static_cast<std::size_t>(number)] = cell;
  }
  CMVDoubleProp width, height, angle, pinX, pinY, locPinX, locPinY, beginX, beginY, endX, endY;
  CMVBoolProp flipX, flipY;
  CMVEventProp eventMove;
  CMVByteProp typeBegin, typeEnd;
  CMVLongProp objBegin, objEnd;
  CMVDoubleProp connectX[kConnectRows], connectY[kConnectRows];

 protected:
  CMVProperty* GetSingleCell(int n) override {
    return n > 0 && n < static_cast<int>(m_single.size()) ? m_single[static_cast<std::size_t>(n)] : nullptr;
  }
  CMVProperty* GetRowCell(int n, int row) override {
    if (row < 0 || row >= kConnectRows) return nullptr;
    return n == 83 ? &connectX[row] : n == 84 ? &connectY[row] : nullptr;
  }
  int GetRowCount(int n) const override { return n == 83 || n == 84 ? kConnectRows : 0; }

 private:
  std::array<CMVProperty*, 133> m_single{};
};

class MixDocument : public MixObject {
 public:
  explicit MixDocument(int boxes) : MixObject(45, 0, nullptr), m_page(kPageType, 0, this) {
    // Shape ids: boxes 1..n, connector i + n joins box i to box i + 1.
    for (int i = 1; i <= 2 * boxes; ++i) m_shapes.push_back(std::make_unique<MixShape>(kShapeType, i, &m_page));
  }
  CMVSIOwner* GetDocument() override { return this; }
  CMVSIOwner* FindShapeById(std::int32_t id) override { return Shape(id); }
  CMVSIOwner* FindObjectById(std::int32_t id) override { return Shape(id); }
  CMVDependencyGraph* GetDependencyGraph() override { return m_graph.get(); }
  void NewGraph() { m_graph = std::make_unique<CMVDependencyGraph>(); }
  MixShape* Shape(std::int32_t id) {
    return id >= 1 && id <= static_cast<std::int32_t>(m_shapes.size()) ? m_shapes[static_cast<std::size_t>(id - 1)].get()
                                                                        : nullptr;
  }

 private:
  MixObject m_page;
  std::vector<std::unique_ptr<MixShape>> m_shapes;
  std::unique_ptr<CMVDependencyGraph> m_graph = std::make_unique<CMVDependencyGraph>();
};

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The point glue formula of one connector end, as the program writes it.
std::u16string GlueText(int id, int row, bool wantX, bool atBegin) {
  const std::string s = std::to_string(id);
  const std::string point = "(ShapeID" + s + ".Connect.X" + std::to_string(row) + ";ShapeID" + s + ".Connect.Y" +
                            std::to_string(row) + ")";
  return Wide("Parent.Local" + std::string(wantX ? "X" : "Y") + "(ShapeID" + s + ".WorldX" + point + ";ShapeID" + s +
              ".WorldY" + point + ");ShapeID" + s + ".EventMove;ConnectType" + (atBegin ? "Begin" : "End"));
}

struct Job {
  MixShape* shape;
  CMVLinkProperty* cell;
  int number;
  std::u16string text;
};

// Per connector: its four glue formulas and the id formula of each end;
// per box: its local pin, a size from its neighbour, and a function mix.
std::vector<Job> MixJobs(MixDocument& doc, int boxes) {
  std::vector<Job> jobs;
  for (int i = 1; i <= boxes; ++i) {
    MixShape& c = *doc.Shape(boxes + i);
    const int from = i, to = i % boxes + 1;
    jobs.push_back({&c, &c.beginX, 10, GlueText(from, 1 + i % kConnectRows, true, true)});
    jobs.push_back({&c, &c.beginY, 11, GlueText(from, 1 + i % kConnectRows, false, true)});
    jobs.push_back({&c, &c.endX, 12, GlueText(to, 1 + (i + 2) % kConnectRows, true, false)});
    jobs.push_back({&c, &c.endY, 13, GlueText(to, 1 + (i + 2) % kConnectRows, false, false)});
    jobs.push_back({&c, &c.objBegin, 129, Wide(std::to_string(from) + ";ShapeID" + std::to_string(from) + ".EventMove")});
    jobs.push_back({&c, &c.objEnd, 130, Wide(std::to_string(to) + ";ShapeID" + std::to_string(to) + ".EventMove")});
    MixShape& b = *doc.Shape(i);
    jobs.push_back({&b, &b.locPinX, 8, u"Width*0.5"});
    jobs.push_back({&b, &b.height, 2, Wide("ShapeID" + std::to_string(to) + ".Height+2 mm")});
    jobs.push_back({&b, &b.angle, 3,
                    Wide("_IF(Width>ShapeID" + std::to_string(to) + ".Width;_ATAN2(Height;Width);_RAD(15))")});
  }
  return jobs;
}

void CompileAll(CMVTableCompiler& compiler, std::vector<Job>& jobs) {
  for (Job& job : jobs) {
    CMVFormula& formula = job.cell->EnsureLinkState();
    benchmark::DoNotOptimize(
        compiler.CompileFormula(job.text, job.cell, formula, job.shape, job.number, true, false));
  }
}

void BM_CompileMix(benchmark::State& state) {
  const int boxes = static_cast<int>(state.range(0));
  MixDocument doc(boxes);
  std::vector<Job> jobs = MixJobs(doc, boxes);
  CMVTableCompiler compiler;
  CompileAll(compiler, jobs);  // every formula compiles: checked once
  for (const Job& job : jobs)
    if (!job.cell->GetFormula() || job.cell->GetFormula()->HasFlag(CMVFormula::kSyntaxError))
      state.SkipWithError("a formula of the mix does not compile");
  for (auto _ : state) {
    state.PauseTiming();
    doc.NewGraph();
    state.ResumeTiming();
    CompileAll(compiler, jobs);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(jobs.size()));
}
BENCHMARK(BM_CompileMix)->Arg(1000)->Unit(benchmark::kMillisecond);

// The stored forms of the mix printed back to text, as a reopened file is.
void BM_PrintMix(benchmark::State& state) {
  mv::InstallFormulaEngine();
  const int boxes = static_cast<int>(state.range(0));
  MixDocument doc(boxes);
  std::vector<Job> jobs = MixJobs(doc, boxes);
  CMVTableCompiler compiler;
  CompileAll(compiler, jobs);
  std::vector<CMVFormula> stored;
  for (const Job& job : jobs) {
    stored.push_back(*job.cell->GetFormula());
    if (!job.shape->UnbindReferences(&stored.back())) state.SkipWithError("a formula of the mix does not unbind");
  }
  for (const CMVFormula& formula : stored)
    if (mv::FormulaToText(formula).empty()) state.SkipWithError("a formula of the mix does not print");
  for (auto _ : state) {
    for (const CMVFormula& formula : stored) benchmark::DoNotOptimize(mv::FormulaToText(formula));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(stored.size()));
}
BENCHMARK(BM_PrintMix)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
