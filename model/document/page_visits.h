// How many pages this thread has looked at through a document's page
// lookups (GetPageAt, FindPageById, GetPageIndex, GetPageIndexOf, PageList,
// RootObjects): a lookup by id or position counts every page it compares.
// Code that runs on every idle pass is held by its tests to a number of
// looks that grows with the pages, not with their square.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mv {

std::uint64_t PageVisitCount();
// Counts `pages` looks (for the document's own lookups).
void CountPageVisits(std::size_t pages);

}  // namespace mv
