// Row sections of a Visio shape: connection points, control points, custom
// properties and the tab stops of its text. Rows are addressed by index
// (by ID for custom properties, and for connection points of a shape that
// may override its master's); an index past the last row appends one row,
// never the ones between.
#include <cmath>
#include <memory>
#include <string>

#include "core/text_attribute_groups.h"
#include "exchange/visio/visio_geometry.h"
#include "exchange/visio/visio_parse.h"
#include "exchange/visio/visio_serializer.h"
#include "model/shapes/custom_property.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_rows.h"
#include "platform/base/utf16.h"
#include "model/text/text_object.h"

int CVisioXmlSerializer::GetConnectionPoint(int index) {
  CMVPaint* shape = GetShape();
  if (!shape) return -1;
  int row = index;
  if (index < 0 || index >= shape->GetConnectionPointCount())
    row = shape->InsertConnectionPoint(nullptr, std::make_unique<CMVPointRow>(), -1);
  // The holder's list stays parallel to the rows; a row met by index has no
  // ID of its own.
  if (CVisioShape* holder = CurrentHolder()) {
    std::vector<int>& ids = holder->ConnectionIds();
    if (static_cast<int>(ids.size()) <= row) ids.resize(static_cast<std::size_t>(row) + 1, -1);
    ids[static_cast<std::size_t>(row)] = -1;
  }
  return row;
}

int CVisioXmlSerializer::GetConnectionPointById(int id) {
  CVisioShape* holder = GetShape() ? CurrentHolder() : nullptr;
  if (!holder) return -1;
  const std::vector<int>& ids = holder->ConnectionIds();
  int known = -1;
  for (std::size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == id) {
      known = static_cast<int>(i);
      break;
    }
  const int row = GetConnectionPoint(known);
  if (row >= 0) holder->ConnectionIds()[static_cast<std::size_t>(row)] = id;
  return row;
}

void CVisioXmlSerializer::EndConnectionPoint(const char* element) {
  // Literal names: the element cells are found by the name's address.
  const bool abcd = std::string_view(element ? element : "") == "ConnectionABCD";
  const char* name = abcd ? "ConnectionABCD" : "Connection";
  const int id = ParseIntText(Attribute(name, "ID"), -1);
  const int row = id >= 0 ? GetConnectionPointById(id) : GetConnectionPoint(ParseIntText(Attribute(name, "IX"), -1));
  if (row < 0) return;
  AssignCells(GetShape(), {{"X", 83}, {"Y", 84}}, true, row);
}

int CVisioXmlSerializer::GetControlPoint(int index) {
  CMVPaint* shape = GetShape();
  if (!shape) return -1;
  if (index >= 0 && index < shape->GetControlPointCount()) return index;
  return shape->InsertControlPoint(nullptr, std::make_unique<CMVControlPoint>(), -1);
}

int CVisioXmlSerializer::GetCustomPropById(int id) {
  CMVPaint* shape = GetShape();
  if (!shape) return -1;
  // A row ID names its row wherever it stands: writers number from 0 or 1,
  // leave gaps where rows were deleted, and an instance's row changes the
  // master's of its ID.
  CVisioShape* holder = CurrentHolder();
  if (holder && id >= 0) {
    const std::vector<int>& ids = holder->CustomPropIds();
    for (std::size_t i = 0; i < ids.size() && static_cast<int>(i) < shape->GetCustomPropCount(); ++i)
      if (ids[i] == id) return static_cast<int>(i);
  }
  const int row = shape->InsertCustomProp(nullptr, std::make_unique<CMVCustomProp>(), -1);
  if (holder && row >= 0) {
    std::vector<int>& ids = holder->CustomPropIds();
    if (static_cast<int>(ids.size()) <= row) ids.resize(static_cast<std::size_t>(row) + 1, -1);
    ids[static_cast<std::size_t>(row)] = id;
  }
  return row;
}

int CVisioXmlSerializer::GetTab(int index) {
  CMVPaint* shape = GetShape();
  CMVText* text = shape ? TextOf(*shape, true) : nullptr;
  if (!text) return -1;
  const std::int32_t count = text->GetTabStopCount();
  if (index >= 0 && index < count) return index;
  text->InsertTabStop(count, CMVTabStop{}, nullptr);
  return text->GetTabStopCount() > count ? count : -1;
}

void CVisioXmlSerializer::EndControlPoint(int row) {
  CMVPaint* shape = GetShape();
  if (!shape || row < 0) return;
  AssignCells(shape,
              {{"XCon", 80}, {"YCon", 81}, {"X", 76}, {"Y", 77}, {"XDyn", 78}, {"YDyn", 79}, {"Prompt", 82}},
              true, row);
  // An anchor that the file leaves out or puts on the point itself is the
  // point's own, as a new point's is: it follows the point when the handle
  // is dragged instead of staying where the file had it.
  CMVControlPoint* point = shape->GetControlPointAt(row);
  if (!point) return;
  const std::u16string n = mv::Utf8ToUtf16(std::to_string(row + 1));
  const struct {
    const char* element;
    CMVDoubleProp& anchor;
    const CMVDoubleProp& at;
    int number;
    std::u16string formula;
  } kAnchors[] = {{"XDyn", point->xDyn, point->x, 78, u"Controls.X" + n},
                  {"YDyn", point->yDyn, point->y, 79, u"Controls.Y" + n}};
  for (const auto& a : kAnchors) {
    if (CellText(a.element) && std::fabs(a.anchor.GetDouble() - a.at.GetDouble()) > 1e-6) continue;
    a.anchor.SetDouble(a.at.GetDouble());
    static_cast<void>(shape->SetFormula(nullptr, &a.anchor, a.number, a.formula, true, false));
    a.anchor.SetValid();
  }
}

void CVisioXmlSerializer::EndCustomProp(int row) {
  CMVPaint* shape = GetShape();
  CMVCustomProp* prop = shape && row >= 0 ? shape->GetCustomPropAt(row) : nullptr;
  if (!prop) return;
  AssignCells(shape, {{"Label", 107}, {"Prompt", 108}, {"Value", 111}, {"Type", 109}}, true, row);
  if (CellText("Type")) {
    // The file's types 1 and 2 (fixed list, number) are the model's 2 and
    // 1; a Boolean (3) is the model's 4 and holds TRUE or FALSE; a list
    // that varies (4) is 3; anything else is a text.
    static constexpr std::uint8_t kTypes[] = {CMVCustomProp::kString, CMVCustomProp::kFixedList,
                                              CMVCustomProp::kNumber, CMVCustomProp::kBoolean,
                                              CMVCustomProp::kVariableList};
    const int type = ParseIntText(CellText("Type"), 0);
    prop->SetType(type >= 0 && type < 5 ? kTypes[type] : std::uint8_t{CMVCustomProp::kString});
    if (type == 3) {
      const std::u16string value = prop->GetValue();
      prop->SetValue(ParseBoolText(&value, false) ? u"TRUE" : u"FALSE");
    }
  }
  AssignCells(shape, {{"Format", 110}, {"Invisible", 112}, {"Verify", 113}}, true, row);
}

void CVisioXmlSerializer::EndTab(int row) {
  CMVPaint* shape = GetShape();
  CMVText* text = shape ? TextOf(*shape, false) : nullptr;
  if (!text || row < 0) return;
  AssignCells(text, {{"Alignment", 40}, {"Position", 41}}, true, row);
}
