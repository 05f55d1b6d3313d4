// The text a Visio text field shows: its value written through the field's
// format picture.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mv::visio {

struct FieldValue {
  std::u16string_view value;   // the Value cell's text
  std::u16string_view unit;    // its Unit attribute ("DATE" for dates)
  std::u16string_view format;  // the Format cell's text
  int type = 0;                // the Type cell (5: date or time)
};

// The field's text, or nothing when its format picture or value is not one
// the reader knows: the caller then keeps the text the file shows.
std::optional<std::u16string> FormatFieldValue(const FieldValue& field);

}  // namespace mv::visio
