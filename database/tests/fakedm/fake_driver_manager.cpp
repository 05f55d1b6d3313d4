// A stand-in driver manager exporting a chosen part of the ODBC interface,
// built twice: ODBC 3 names only (MV_FAKE_ODBC3) or ODBC 2 narrow names only.
// Every call appends a line to a log that the tests read through
// FakeCallLog().
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {
std::string g_log;
int g_handles = 0;

void Log(const std::string& line) { g_log += line + "\n"; }
std::string Text(const SQLCHAR* text) { return text ? reinterpret_cast<const char*>(text) : "null"; }
SQLHANDLE NewHandle() { return reinterpret_cast<SQLHANDLE>(static_cast<std::intptr_t>(0x1000 + ++g_handles)); }

void Copy(SQLCHAR* out, SQLSMALLINT capacity, const char* text, SQLSMALLINT* length) {
  std::strncpy(reinterpret_cast<char*>(out), text, static_cast<size_t>(capacity));
  if (capacity > 0) out[capacity - 1] = 0;
  if (length) *length = static_cast<SQLSMALLINT>(std::strlen(text));
}
}  // namespace

extern "C" {

__attribute__((visibility("default"))) const char* FakeCallLog() { return g_log.c_str(); }
__attribute__((visibility("default"))) void FakeClearLog() { g_log.clear(); }

#ifdef MV_FAKE_ODBC3

SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE, SQLHANDLE* output) {
  Log("SQLAllocHandle(" + std::to_string(type) + ")");
  *output = NewHandle();
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) {
  Log("SQLSetEnvAttr(" + std::to_string(attribute) + "," + std::to_string(reinterpret_cast<std::intptr_t>(value)) +
      "," + std::to_string(length) + ")");
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) {
  Log("SQLSetConnectAttr(" + std::to_string(attribute) + "," +
      std::to_string(reinterpret_cast<std::intptr_t>(value)) + "," + std::to_string(length) + ")");
  return SQL_SUCCESS;
}

// Commits "with information", so that a warning record must be read.
SQLRETURN SQL_API SQLEndTran(SQLSMALLINT type, SQLHANDLE, SQLSMALLINT completion) {
  Log("SQLEndTran(" + std::to_string(type) + "," + std::to_string(completion) + ")");
  return SQL_SUCCESS_WITH_INFO;
}

SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE, SQLSMALLINT record, SQLCHAR* state, SQLINTEGER* native,
                                SQLCHAR* message, SQLSMALLINT capacity, SQLSMALLINT* length) {
  Log("SQLGetDiagRec(" + std::to_string(type) + "," + std::to_string(record) + ")");
  std::memcpy(state, "01000", 6);
  *native = 7;
  Copy(message, capacity, "general warning", length);
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLGetCursorNameW(SQLHSTMT, SQLWCHAR* name, SQLSMALLINT capacity, SQLSMALLINT* length) {
  Log("SQLGetCursorNameW");
  const char16_t text[] = u"C1";
  if (capacity >= 3) std::memcpy(name, text, sizeof text);
  if (length) *length = 2;
  return SQL_SUCCESS;
}

#else

SQLRETURN SQL_API SQLAllocEnv(SQLHENV* output) {
  Log("SQLAllocEnv");
  *output = NewHandle();
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLConnect(SQLHDBC, SQLCHAR* source, SQLSMALLINT, SQLCHAR* user, SQLSMALLINT, SQLCHAR* password,
                             SQLSMALLINT) {
  Log("SQLConnect(" + Text(source) + "," + Text(user) + "," + Text(password) + ")");
  return Text(source) == "bad" ? SQL_ERROR : SQL_SUCCESS;
}

SQLRETURN SQL_API SQLError(SQLHENV, SQLHDBC, SQLHSTMT, SQLCHAR* state, SQLINTEGER* native, SQLCHAR* message,
                           SQLSMALLINT capacity, SQLSMALLINT* length) {
  Log("SQLError");
  std::memcpy(state, "08001", 6);
  *native = 42;
  Copy(message, capacity, "no such source \xc3\xa9", length);
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLSetStmtOption(SQLHSTMT, SQLUSMALLINT option, SQLULEN value) {
  Log("SQLSetStmtOption(" + std::to_string(option) + "," + std::to_string(value) + ")");
  return SQL_SUCCESS;
}

SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT, SQLUSMALLINT, SQLCHAR* name, SQLSMALLINT capacity, SQLSMALLINT* length,
                                 SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* decimals, SQLSMALLINT* nullable) {
  Log("SQLDescribeCol(" + std::to_string(capacity) + ")");
  Copy(name, capacity, "n\xc3\xa9me", length);  // "néme" in UTF-8: 5 bytes, 4 characters
  *type = SQL_VARCHAR;
  *size = 10;
  *decimals = 0;
  *nullable = SQL_NULLABLE;
  return SQL_SUCCESS;
}

#endif
}
