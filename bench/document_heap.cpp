#include "bench/document_heap.h"

#include <malloc.h>

#include "model/document/mv_document.h"
#include "model/document/mv_page.h"

namespace mv::bench {

double HeapInUse() {
  // Blocks too large for the heap proper are mapped apart and counted apart:
  // a large document's tables are such blocks.
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

double HeapPerObject(const CMVDocument& doc, double heapBefore) {
  const CMVPage* page = doc.GetPageAt(0);
  const double objects = page != nullptr ? page->GetPaintCount() : 0;
  return objects > 0 ? (HeapInUse() - heapBefore) / objects : 0;
}

}  // namespace mv::bench
