#include "model/document/non_doc_compile_env.h"

#include "core/mv_property.h"
#include "model/document/mv_document.h"

CMVNonDocCompileEnv::CMVNonDocCompileEnv() = default;
CMVNonDocCompileEnv::~CMVNonDocCompileEnv() { (void)Detach(); }

void CMVNonDocCompileEnv::Init() {
  (void)Detach();
  m_scratch = std::make_unique<CMVDocument>();
  (void)m_scratch->AddPage(u"Page-1");
}

bool CMVNonDocCompileEnv::Attach(CMVSIOwner& object) {
  if (!m_scratch || m_attached || m_scratch->GetPageCount() == 0) return false;
  CMVSIOwner* top = &object;
  while (CMVSIOwner* up = top->GetContainer()) top = up;
  CMVSIOwner* saved = top->GetContainer();
  if (!top->SetContainer(m_scratch->GetPageAt(0))) return false;
  m_attached = top;
  m_savedContainer = saved;
  // Identifiers resolve inside the attached tree only.
  m_scratch->ClearObjectMaps();
  return true;
}

bool CMVNonDocCompileEnv::Detach() {
  if (m_attached == nullptr) return false;
  if (m_attached->GetContainer() != m_savedContainer) (void)m_attached->SetContainer(m_savedContainer);
  m_attached = nullptr;
  m_savedContainer = nullptr;
  m_scratch->RecalculateAll();
  return true;
}

bool CMVNonDocCompileEnv::Compile(CMVSIOwner& object, CMVProperty* cell, int number, std::u16string_view text) {
  if (cell == nullptr || !Attach(object)) return false;
  const bool compiled = object.SetFormula(nullptr, cell, number, text, false, false);
  if (cell->HasFormula()) (void)object.UnbindReferences(cell->GetFormula());
  (void)Detach();
  return compiled;
}
