#include "model/document/edit_transaction.h"

#include "core/formula_compiler.h"
#include "model/document/mv_document.h"

namespace {
bool g_enabled = true;
}  // namespace

bool mv::EditTransactionsEnabled() { return g_enabled; }
void mv::SetEditTransactionsEnabled(bool enabled) { g_enabled = enabled; }

CMVEditTransaction::CMVEditTransaction(CMVDocument* document, bool refreshViews)
    : m_document(document), m_refreshViews(refreshViews) {
  if (!g_enabled) m_document = nullptr;
  if (m_document == nullptr) return;
  CMVUndoManager& undo = m_document->GetUndoManager();
  if (!undo.IsRecording()) {
    undo.Begin();
    m_ownsGroup = true;
  }
  CMVDependencyGraph& graph = *m_document->GetDependencyGraph();
  if (graph.GetDepth() <= 0) {
    if (IMVFormulaCompiler* compiler = mv::GetFormulaCompiler()) compiler->ClearIdMap();
    graph.Begin();
  } else {
    m_nested = true;
  }
}

bool CMVEditTransaction::Close() {
  CMVDocument* document = m_document;
  m_document = nullptr;
  if (document == nullptr) return false;
  bool result = false;
  // A transaction opened while the graph ends belongs to that End.
  const bool closesGraph = !m_nested && !document->GetDependencyGraph()->IsEnding();
  if (closesGraph) result = document->EndOfChange();
  // An empty group leaves the history as it was.
  if (m_ownsGroup && document->GetUndoManager().End()) document->SetModified(true);
  if (!closesGraph) return false;
  return m_refreshViews ? document->RefreshViews() : result;
}
