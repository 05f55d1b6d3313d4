// CMVEditTransaction: the light change bracket around a model change made
// outside the document's BeginChange/EndChange (script calls, docked forms,
// importers). The outermost one opens a graph transaction and closes it with
// recalculation. One opened while no undo group is recording opens one and
// ends it as it closes, so that the change is one undoable step beside the
// history before it; inside a recording group (a gesture's, an undo step's)
// the change joins that group.
#pragma once

class CMVDocument;

namespace mv {
// The process-wide switch: readers clear it while they build rows so that
// building a document neither drops undo history nor opens transactions.
bool EditTransactionsEnabled();
void SetEditTransactionsEnabled(bool enabled);
}  // namespace mv

class CMVEditTransaction {
 public:
  CMVEditTransaction(CMVDocument* document, bool refreshViews);
  ~CMVEditTransaction() { (void)Close(); }
  CMVEditTransaction(const CMVEditTransaction&) = delete;
  CMVEditTransaction& operator=(const CMVEditTransaction&) = delete;

  // Closes once; later calls do nothing. Returns the refresh result when the
  // views were refreshed, false otherwise.
  bool Close();
  bool IsNested() const { return m_nested; }
  bool IsInert() const { return m_document == nullptr; }

 private:
  bool m_nested = false;
  bool m_ownsGroup = false;  // the undo group is this transaction's to end
  CMVDocument* m_document;   // null when inert or closed
  bool m_refreshViews;
};
