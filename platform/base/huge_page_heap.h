// Starting a process again with malloc's heap in huge pages.
#pragma once

namespace mv {

// Opening a large document touches tens of megabytes of new heap, and on
// virtual machines the page faults cost more than the reading: a heap in
// huge pages takes a tenth of them. The C library reads the setting only
// when a process starts, so the process starts itself again once with it
// (argv as main got it), then drops it so that the programs it starts do
// not inherit it. A setting of the caller's own, even an empty one, is left
// alone. Answers whether the heap is in huge pages.
bool StartWithHugePageHeap(char** argv);

}  // namespace mv
