// The heap a document holds, per object of its first page (boxes and
// connectors): the figure the memory target is set in. The reading and
// import benchmarks report it beside their times.
#pragma once

class CMVDocument;

namespace mv::bench {

// The heap the process holds, in bytes.
double HeapInUse();

// The heap grown since `heapBefore` divided by the objects of the
// document's first page; 0 for a document without objects.
double HeapPerObject(const CMVDocument& doc, double heapBefore);

}  // namespace mv::bench
