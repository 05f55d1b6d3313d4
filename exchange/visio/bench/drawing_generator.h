// Drawings for the reading benchmarks: a page of plain boxes on a grid, each
// with a line, a fill and text, and a dynamic connector glued from each box
// to the next by connection point and by shape.
#pragma once

#include <string>

namespace mv::visio::bench {

std::string MakeBoxDrawing(int boxes);

}  // namespace mv::visio::bench
