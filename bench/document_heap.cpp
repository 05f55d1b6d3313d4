#include "bench/document_heap.h"

#include <malloc.h>

#include "model/document/mv_document.h"
#include "model/document/mv_page.h"

namespace mv::bench {

double HeapInUse() { return static_cast<double>(mallinfo2().uordblks); }

double HeapPerObject(const CMVDocument& doc, double heapBefore) {
  const CMVPage* page = doc.GetPageAt(0);
  const double objects = page != nullptr ? page->GetPaintCount() : 0;
  return objects > 0 ? (HeapInUse() - heapBefore) / objects : 0;
}

}  // namespace mv::bench
