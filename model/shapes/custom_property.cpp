#include "model/shapes/custom_property.h"

#include <iterator>

#include "platform/base/utf16.h"

namespace {

// Labels of new rows count up for the life of the program, so rows made one
// after another never share a label. Main thread only.
std::int64_t g_lastLabelNumber = -1;

}  // namespace

CMVCustomProp::CMVCustomProp() { label.SetText(u"Property" + mv::FormatInt(++g_lastLabelNumber)); }

CMVCustomProp::CMVCustomProp(const CMVCustomProp& other) : CMVLifetime() {
  format.CopyFrom(other.format);
  invisible.CopyFrom(other.invisible);
  label.CopyFrom(other.label);
  prompt.CopyFrom(other.prompt);
  type.CopyFrom(other.type);
  value.CopyFrom(other.value);
  verify.CopyFrom(other.verify);
}

bool CMVCustomProp::IsEqual(const CMVCustomProp& other) const {
  return format.GetValue() == other.format.GetValue() && invisible.GetValue() == other.invisible.GetValue() &&
         label.GetValue() == other.label.GetValue() && prompt.GetValue() == other.prompt.GetValue() &&
         type.GetValue() == other.type.GetValue() && value.GetValue() == other.value.GetValue() &&
         verify.GetValue() == other.verify.GetValue();
}

std::u16string CMVCustomProp::GetTypeName(int type) {
  static constexpr const char16_t* kNames[] = {u"String", u"Number", u"Fixed List", u"Variable List", u"Boolean",
                                               u"Color"};
  return type >= 0 && type < static_cast<int>(std::size(kNames)) ? kNames[type] : u"";
}

CMVLinkProperty* CMVCustomProp::GetCell(int number) {
  switch (number) {
    case 107: return &label;
    case 108: return &prompt;
    case 109: return &type;
    case 110: return &format;
    case 111: return &value;
    case 112: return &invisible;
    case 113: return &verify;
    default: return nullptr;
  }
}
