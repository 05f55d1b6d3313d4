// A named style of the document as paint objects apply it.
#include "model/document/mv_document.h"
#include "model/document/mv_style.h"
#include "model/shapes/paint.h"

bool CMVDocument::FindAppliedStyle(std::u16string_view name, mv::AppliedStyle& style) const {
  const CMVStyle* found = FindStyle(name);
  if (found == nullptr) return false;
  style.name = found->GetName();
  style.includes = found->GetIncludes();
  return true;
}
