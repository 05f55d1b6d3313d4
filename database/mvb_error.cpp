#include "database/mvb_error.h"

#include "script/basic_error.h"

namespace {

const char16_t* const kTexts[] = {
    nullptr,
    u"Unknown error",
    u"FrontBase error",
    u"ODBC error",
    u"Can't initialize driver library",
    u"Can't create new object",
    u"The object has already been closed",
    u"The item \"%s\" is not found in the collection",
    u"The index is out of range",
    u"Object type doesn't match to collection type",
    u"The method or property\tcan't be applied to the object",
    u"The functionality does not supported by driver",
    u"The type %d does not supported by data source",
    u"Can't establish connection to database",
    u"An attempt to use unestablished connection",
    u"The connection is already established",
    u"The SQL statement is empty",
    u"Can't open record set",
    u"An attempt to use unopened record set",
    u"The record set is already open",
    u"The end of record set has been reached",
    u"Can't open query",
    u"An attempt to use unopened query",
    u"The query is already opened",
    u"The object contains no fields",
    u"The TableDef object doesn't contain a \"%s\" field",
    u"The object is read only",
    u"The property is read only",
    u"Invalid property name",
    u"Can't start transaction",
    u"Can't commit transaction",
    u"Can't rollback transaction",
};

}  // namespace

const char16_t* GetErrorText(int code) {
  if (code < 1 || code >= static_cast<int>(std::size(kTexts))) return nullptr;
  return kTexts[code];
}

void RaiseDatabaseError(int code) {
  const char16_t* text = GetErrorText(code);
  RaiseDatabaseErrorText(text ? text : kTexts[mv::db::kUnknownError]);
}

void RaiseDatabaseErrorText(const std::u16string& text) {
  throw CBException(mv::db::kDatabaseScriptError, text);
}
