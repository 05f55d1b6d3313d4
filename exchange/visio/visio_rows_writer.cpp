// Writing of a shape's custom properties and control points, so that a
// drawing read back keeps them: the inverse of the row readers in
// visio_rows.cpp.
#include "exchange/visio/visio_writer.h"
#include "exchange/visio/xml_tag_saver.h"
#include "fileformat/xml/new_xml_arch.h"
#include "model/shapes/custom_property.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_rows.h"

void CVisioXmlWriter::OpenRow(CXMLTagSaver& saver, const char* name, const char* attribute, int index) {
  saver.Open(name);
  m_archive.WriteAttrInt(attribute, index);
  m_archive.CloseStartTag();
  m_archive.EndLine();
}

void CVisioXmlWriter::WriteCustomProps(CMVPaint& shape) {
  // The model's value kinds as the file's Prop types (a colour has no type
  // of its own there and goes out as a text).
  static constexpr int kPropTypeOut[] = {0, 2, 1, 4, 3, 0};
  for (int i = 0; i < shape.GetCustomPropCount(); ++i) {
    CMVCustomProp* prop = shape.GetCustomPropAt(i);
    if (!prop) continue;
    CXMLTagSaver saver(m_archive);
    OpenRow(saver, "Prop", "ID", i);
    const int type = prop->GetType();
    ValueText("Label", prop->GetLabel());
    ValueText("Prompt", prop->GetPrompt());
    ValueInt("Type", type < static_cast<int>(std::size(kPropTypeOut)) ? kPropTypeOut[type] : 0);
    ValueText("Format", prop->GetFormat());
    if (type == CMVCustomProp::kBoolean) ValueInt("Value", prop->GetValue() == u"TRUE" ? 1 : 0);
    else ValueText("Value", prop->GetValue());
    ValueInt("Invisible", prop->GetInvisible() ? 1 : 0);
    ValueInt("Verify", prop->GetVerify() ? 1 : 0);
  }
}

void CVisioXmlWriter::WriteControlPoints(CMVPaint& shape) {
  // Local y points down from the shape's top; the file's points up from its
  // bottom.
  const double h = shape.GetHeight();
  for (int i = 0; i < shape.GetControlPointCount(); ++i) {
    CMVControlPoint* row = shape.GetControlPointAt(i);
    if (!row) continue;
    CXMLTagSaver saver(m_archive);
    OpenRow(saver, "Control", "IX", i);
    Value("X", row->x.GetDouble() / kUnitsPerInch);
    Value("Y", (h - row->y.GetDouble()) / kUnitsPerInch);
    Value("XDyn", row->xDyn.GetDouble() / kUnitsPerInch);
    Value("YDyn", (h - row->yDyn.GetDouble()) / kUnitsPerInch);
    ValueInt("XCon", row->xBehaviour.GetByte());
    ValueInt("YCon", row->yBehaviour.GetByte());
    ValueText("Prompt", row->comment.GetText());
  }
}
