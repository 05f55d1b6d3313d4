// Glue read from a page's Connect elements: a connector's begin or end, or
// a shape's control point, held by a connection point of another shape.
// A Connect that names the target shape as a whole gets a connection point
// made where the connector ends, so the drawing keeps the ends the file
// gives them.
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "exchange/visio/visio_parse.h"
#include "exchange/visio/visio_serializer.h"
#include "fileformat/xml/new_xml_arch.h"
#include "model/connectors/connector_glue.h"
#include "model/document/mv_document.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_rows.h"

namespace {

// Whether `word` (upper case) occurs in `text`, ASCII letters in any case.
bool HasWordNoCase(std::u16string_view text, std::u16string_view word) {
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    bool same = true;
    for (std::size_t k = 0; k < word.size() && same; ++k) {
      char16_t c = text[i + k];
      if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
      same = c == word[k];
    }
    if (same) return true;
  }
  return false;
}

// 99 + the number after the first `skip` characters ("Controls.X1": 100);
// empty for a row number past what a part number can hold.
std::optional<int> RowPart(const std::u16string& cell, std::size_t skip) {
  const std::u16string rest = cell.size() > skip ? cell.substr(skip) : std::u16string();
  const int row = ParseIntText(&rest, 0);
  if (row > std::numeric_limits<int>::max() - 99) return std::nullopt;
  return 99 + row;
}

// Whether a local point lies on or in the frame of a shape of size w x h,
// give or take a twentieth of the shape and a tenth of a millimetre: where
// a glued end that a file stores sits.
bool NearFrame(MVDPoint local, double w, double h) {
  const double margin = 0.05 * std::max(std::fabs(w), std::fabs(h)) + 1.0;
  const double left = std::min(0.0, w) - margin, right = std::max(0.0, w) + margin;
  const double top = std::min(0.0, h) - margin, bottom = std::max(0.0, h) + margin;
  return local.x >= left && local.x <= right && local.y >= top && local.y <= bottom;
}

}  // namespace

void CVisioXmlSerializer::BuildConnect(int fromSheet, int toSheet, const std::u16string* fromCell, int fromPart,
                                       const std::u16string* toCell, int toPart) {
  CMVDocument* doc = GetDocument();
  if (!doc || !CurrentPage()) return;
  const std::int32_t* fromId = m_objectIds.Find(fromSheet);
  const std::int32_t* toId = m_objectIds.Find(toSheet);
  if (!fromId || !toId) return;
  const auto paintOf = [doc](std::int32_t id) {
    CMVSIOwner* owner = doc->FindShapeById(id);
    return owner ? owner->AsPaint() : nullptr;
  };
  CMVPaint* from = paintOf(*fromId);
  CMVPaint* to = paintOf(*toId);
  if (!from || !to || from == to) return;
  bool beyond = false;  // a cell names a row past what a part number holds
  const auto rowPart = [&beyond](const std::u16string& cell, std::size_t skip) {
    const std::optional<int> part = RowPart(cell, skip);
    beyond = beyond || !part;
    return part.value_or(-1);
  };
  if (fromPart < 1 && fromCell) {
    if (HasWordNoCase(*fromCell, u"BEGIN")) fromPart = 9;
    else if (HasWordNoCase(*fromCell, u"END")) fromPart = 12;
    else if (HasWordNoCase(*fromCell, u"CONTROLS.X") || HasWordNoCase(*fromCell, u"CONTROLS.Y"))
      fromPart = rowPart(*fromCell, 10);
  }
  if (toPart < 1 && toCell) {
    if (HasWordNoCase(*toCell, u"CONNECTIONS.X") || HasWordNoCase(*toCell, u"CONNECTIONS.Y"))
      toPart = rowPart(*toCell, 13);
    else if (HasWordNoCase(*toCell, u"BEGIN")) toPart = 9;
    else if (HasWordNoCase(*toCell, u"END")) toPart = 12;
  }
  if (beyond) {
    if (m_archive)
      m_archive->Warning("Connect of shape " + std::to_string(fromSheet) + " to shape " + std::to_string(toSheet) +
                         " left out: its cell names a row number beyond " +
                         std::to_string(std::numeric_limits<int>::max() - 99));
    return;
  }
  // What is glued, and where it is on the page now.
  const bool atBegin = fromPart >= 7 && fromPart <= 9;
  const bool atEnd = fromPart >= 10 && fromPart <= 12;
  const int control = fromPart >= 100 ? fromPart - 100 : -1;
  MVDPoint at;
  if (atBegin || atEnd) {
    if (!from->IsOneDimensional()) return;
    at = atBegin ? from->GetBeginPoint() : from->GetEndPoint();
  } else if (control < 0 || !from->GetControlPointPosition(control, at)) {
    return;
  }
  // The connection point it goes to: the one named, or a new one right
  // there (also for a row number the shape does not have).
  int point = toPart >= 100 ? toPart - 100 : -1;
  if (point < 0 || point >= to->GetConnectionPointCount()) {
    const MVDPoint local = to->WorldToLocal(at);
    if (!NearFrame(local, to->GetWidth(), to->GetHeight())) {
      // A stale end, away from the shape: a point there would pull the
      // connector off the shape, so the end goes to the shape as a whole
      // and the router picks the side.
      if (control < 0)
        static_cast<void>(mv::GlueEndTo(*from, atBegin, {CMVGlueTarget::kShapeCentre, 5, to}, true, nullptr));
      return;
    }
    auto row = std::make_unique<CMVPointRow>();
    row->x.AssignDouble(local.x);
    row->y.AssignDouble(local.y);
    point = to->InsertConnectionPoint(nullptr, std::move(row), -1);
    if (point < 0) return;
  }
  if (control >= 0) {
    const std::vector<mv::PartSelection> selection{{CMVPaint::kPartControl, control}};
    static_cast<void>(from->GlueControlPoints(selection, to, mv::HandleHit{CMVPaint::kPartConnection, point}, nullptr));
    return;
  }
  static_cast<void>(mv::GlueEndTo(*from, atBegin, {CMVGlueTarget::kConnectionPoint, point, to}, true, nullptr));
}
