// Connect strings come from scripts: every key is read from any text.
#include <string_view>

#include "database/mvb_connect.h"
#include "platform/base/utf16.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(connect_string) {
  const std::u16string text = mv::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  for (std::u16string_view key : {u"DSN=", u"UID=", u"PWD=", u"LOGINTIMEOUT=", u"SERVER=", u"DATABASE=", u"DBPWD=",
                                  u"USERPWD="}) {
    std::optional<std::u16string> value = ConnectStringValue(text, key);
    if (value && value->size() > text.size()) __builtin_trap();
  }
}
