// Writes a drawn chart page as an HTML page of nested link lists.
#pragma once

#include <cstdio>

namespace mv::wizards {

class MemoryPaper;

// Writes nothing for a page without shapes.
void WriteLinkList(std::FILE* file, const MemoryPaper& page);

}  // namespace mv::wizards
