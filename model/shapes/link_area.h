// A clickable area of a page as exporters collect it: a closed outline on
// the page and the hyperlink it leads to.
#pragma once

#include <string>
#include <vector>

#include "core/geometry.h"

class CMVHyperLink;

struct CMVTextLinkArea {
  std::vector<MVDPoint> polygon;  // page points; the first repeated at the end
  std::u16string text;            // empty for text areas
  CMVHyperLink* link = nullptr;   // record of the document's hyperlink book; not owned
};
