// The scripts of pages and painted objects: their programs are made when
// first needed, inside the program of the level around them, and a
// document's start runs them after the document's own script.
#include <vector>

#include "core/formula_document.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "script/objmodel/script_object_model.h"

namespace mv {
namespace {

constexpr std::uint16_t kPageFunctionBuckets = 8, kPageSymbolBuckets = 16;
constexpr std::uint16_t kShapeFunctionBuckets = 16, kShapeSymbolBuckets = 32;

// The paint objects of a page, each before its members.
std::vector<CMVPaint*> PaintsOfPage(CMVPage& page) {
  std::vector<CMVPaint*> paints;
  for (int i = 0; i < page.GetPaintCount(); ++i) paints.push_back(page.GetPaintAt(i));
  for (std::size_t k = 0; k < paints.size(); ++k) {
    std::vector<CMVPaint*> members;
    for (std::int32_t i = 0; CMVSIOwner* child = paints[k]->GetChild(i); ++i) {
      if (CMVPaint* paint = child->AsPaint()) members.push_back(paint);
    }
    paints.insert(paints.begin() + static_cast<std::ptrdiff_t>(k) + 1, members.begin(), members.end());
  }
  return paints;
}

}  // namespace

bool PreparePageScript(ScriptApplication* application, CMVPage& page) {
  if (page.GetProgram() != nullptr) return true;
  if (CMVDocument* document = page.GetOwnerDocument(); document != nullptr && application != nullptr) {
    (void)application->DocumentScriptLevelOf(*document);
  }
  return page.CreateProgram(page.GetOuterProgram(), kPageFunctionBuckets, kPageSymbolBuckets);
}

bool PrepareShapeScript(ScriptApplication* application, CMVPaint& paint) {
  if (paint.GetProgram() != nullptr) return true;
  CMVSIOwner* container = paint.GetPage();
  if (CMVPage* page = container ? container->AsPage() : nullptr) {
    (void)PreparePageScript(application, *page);
  } else if (CMVSIOwner* owner = paint.GetDocument(); owner && owner->AsDocument() && application) {
    (void)application->DocumentScriptLevelOf(*owner->AsDocument());
  }
  return paint.CreateProgram(paint.GetOuterProgram(), kShapeFunctionBuckets, kShapeSymbolBuckets);
}

bool RunObjectScript(ScriptApplication* application, CMVPaint& paint) {
  // Object scripts have no trust check of their own: the document's decides.
  IMVFormulaDocument* document = paint.GetFormulaDocument();
  if (document == nullptr || !document->MayRunScripts() || !paint.HasCode()) return false;
  return PrepareShapeScript(application, paint) && paint.CompileAndRun({});
}

bool RunDocumentScriptAtStart(ScriptApplication& application, CMVDocument& document) {
  if (!document.MayRunScripts()) return false;
  bool ran = false;
  if (!document.GetScriptSource().empty()) {
    CMVScriptLevel* level = application.DocumentScriptLevelOf(document);
    ran = level != nullptr && level->CompileAndRun({});
  }
  // Then the pages' scripts in page order, then their objects' scripts, each
  // object before its members.
  for (int i = 0; i < document.GetPageCount(); ++i) {
    CMVPage* page = document.GetPageAt(i);
    if (page != nullptr && page->HasCode() && PreparePageScript(&application, *page)) (void)page->CompileAndRun({});
  }
  for (int i = 0; i < document.GetPageCount(); ++i) {
    CMVPage* page = document.GetPageAt(i);
    if (page == nullptr) continue;
    for (CMVPaint* paint : PaintsOfPage(*page)) {
      if (paint->HasCode() && PrepareShapeScript(&application, *paint)) (void)paint->CompileAndRun({});
    }
  }
  return ran;
}

}  // namespace mv
