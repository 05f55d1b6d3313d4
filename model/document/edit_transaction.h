// CMVEditTransaction: the light change bracket around a model change made
// outside the document's BeginChange/EndChange (script calls, docked forms,
// importers). The outermost one opens a graph transaction and closes it with
// recalculation; it never ends an undo group, and one opened while no group
// is recording drops the document's undo history.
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
  CMVDocument* m_document;  // null when inert or closed
  bool m_refreshViews;
};
