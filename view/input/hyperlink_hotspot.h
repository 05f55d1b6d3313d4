// The hyperlink under the pointer on a shape: a linked run of its text at
// the point, else the link of the shape or of the nearest group holding it
// that names an entry of the document's hyperlink table. The hand cursor,
// the status bar's link address and the double click ask it.
#pragma once

#include <cstdint>
#include <string>

#include "core/geometry.h"

class CMavelView;
class CMVHyperLink;
class CMVPaint;

namespace mv::hotspot {

// The link identifier under `point` (a page point) on `shape`; 0 for none.
std::int32_t HyperlinkAt(CMavelView& view, CMVPaint& shape, const MVDPoint& point);
// The document's link of that identifier; null when the table lacks it.
const CMVHyperLink* FindLink(CMavelView& view, std::int32_t id);
// What the status bar shows for the link: its address, path or page name.
std::u16string LinkAddress(CMavelView& view, std::int32_t id, CMVPaint* shape);
// The object of the view's page (or edited group) that holds `shape`:
// the shape itself when it lies there directly.
CMVPaint* TopLevelOf(CMavelView& view, CMVPaint& shape);

}  // namespace mv::hotspot
