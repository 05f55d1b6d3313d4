#include "database/odbc_api.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <string>

#include "database/mvb_engine.h"
#include "database/odbc_calls_internal.h"
#include "platform/base/shared_library.h"
#include "platform/base/utf16.h"

namespace {

// A call into the driver manager under a guard: an exception raised inside
// it counts as "not called" so that the next candidate gets its turn.
template <typename Fn, typename Call>
bool Guarded(Fn fn, SQLRETURN* rc, Call&& call) {
  if (fn == nullptr) return false;
  try {
    *rc = static_cast<SQLRETURN>(call(fn));
    return true;
  } catch (...) {
    return false;
  }
}

// The wide, narrow and plain entry points of one text function, in that
// order; only the plain one while Unicode support is off. `narrowed` tells
// the caller whether text outputs came back narrow.
template <typename FW, typename FN, typename CallW, typename CallN>
bool RunText(bool unicode, FW wide, FN narrowA, FN plain, SQLRETURN* rc, CallW&& callW, CallN&& callN,
             bool* narrowed = nullptr, const std::function<bool()>& notServed = nullptr) {
  if (narrowed) *narrowed = false;
  auto served = [&](bool ran) { return ran && !(*rc == SQL_ERROR && notServed && notServed()); };
  if (unicode && served(Guarded(wide, rc, callW))) return true;
  if (narrowed) *narrowed = true;
  if (unicode && served(Guarded(narrowA, rc, callN))) return true;
  return Guarded(plain, rc, callN);
}

const char16_t* AsChar16(const SQLWCHAR* text) { return reinterpret_cast<const char16_t*>(text); }

// A narrow (UTF-8, the narrow encoding of Linux driver managers) copy of an
// input text; null stays null. An explicit length counts wide characters and
// becomes the byte length of the copy.
class Narrowed {
 public:
  Narrowed(const SQLWCHAR* text, SQLINTEGER length) : m_null(text == nullptr), m_length(length) {
    if (m_null) return;
    std::u16string_view wide;
    if (length == SQL_NTS) {
      wide = std::u16string_view(AsChar16(text));
    } else if (length >= 0) {
      wide = std::u16string_view(AsChar16(text), static_cast<size_t>(length));
    }
    m_text = mv::Utf16ToUtf8(wide);
    if (length >= 0) m_length = static_cast<SQLINTEGER>(m_text.size());
  }
  SQLCHAR* get() { return m_null ? nullptr : reinterpret_cast<SQLCHAR*>(m_text.data()); }
  SQLINTEGER Length() const { return m_length; }
  SQLSMALLINT ShortLength() const { return static_cast<SQLSMALLINT>(m_length); }

 private:
  bool m_null;
  SQLINTEGER m_length;
  std::string m_text;
};

// Converts the narrow text that a narrow entry point wrote at the start of a
// buffer sized `capacity` wide characters into wide text in the same buffer.
// Returns the wide length.
SQLSMALLINT WidenInPlace(SQLWCHAR* buffer, SQLSMALLINT capacity, SQLSMALLINT narrowLength) {
  if (buffer == nullptr || capacity <= 0) return 0;
  const char* bytes = reinterpret_cast<const char*>(buffer);
  size_t n = narrowLength > 0 ? static_cast<size_t>(narrowLength) : 0;
  n = std::min(n, static_cast<size_t>(capacity) - 1);
  n = strnlen(bytes, n);
  std::u16string wide = mv::Utf8ToUtf16(std::string_view(bytes, n));
  if (wide.size() > static_cast<size_t>(capacity) - 1) wide.resize(static_cast<size_t>(capacity) - 1);
  std::memcpy(buffer, wide.data(), wide.size() * sizeof(char16_t));
  buffer[wide.size()] = 0;
  return static_cast<SQLSMALLINT>(wide.size());
}

constexpr SQLSMALLINT kMessageCapacity = 256;

}  // namespace

const char* const* OdbcEntryPointNames(int* count) {
  static const char* const kNames[] = {
      "SQLAllocHandle", "SQLFreeHandle", "SQLGetEnvAttr", "SQLSetEnvAttr", "SQLGetConnectAttr",
      "SQLSetConnectAttr", "SQLGetStmtAttr", "SQLSetStmtAttr", "SQLGetDiagRec", "SQLEndTran",
      "SQLColAttribute", "SQLFetchScroll", "SQLBindParam", "SQLAllocEnv", "SQLFreeEnv", "SQLAllocConnect",
      "SQLFreeConnect", "SQLGetConnectOption", "SQLSetConnectOption", "SQLConnect", "SQLDriverConnect",
      "SQLDisconnect", "SQLTransact", "SQLError", "SQLGetFunctions", "SQLGetInfo", "SQLAllocStmt",
      "SQLFreeStmt", "SQLGetStmtOption", "SQLSetStmtOption", "SQLGetTypeInfo", "SQLProcedures",
      "SQLProcedureColumns", "SQLTables", "SQLColumns", "SQLPrimaryKeys", "SQLForeignKeys", "SQLStatistics",
      "SQLExecDirect", "SQLExecute", "SQLPrepare", "SQLDescribeCol", "SQLColAttributes", "SQLBindCol",
      "SQLBindParameter", "SQLGetData", "SQLNumResultCols", "SQLRowCount", "SQLGetCursorName", "SQLSetPos",
      "SQLFetch", "SQLExtendedFetch", "SQLMoreResults",
#define MV_ODBC_AW_NAMES(name) #name "A", #name "W",
      MV_ODBC_TEXT_FUNCTIONS(MV_ODBC_AW_NAMES)
#undef MV_ODBC_AW_NAMES
  };
  *count = static_cast<int>(std::size(kNames));
  return kNames;
}

CMVBBaseApi::~CMVBBaseApi() = default;

CMVBOdbcApi::CMVBOdbcApi(CMVBEngine* engine) : CMVBBaseApi(engine) {}

CMVBOdbcApi::~CMVBOdbcApi() = default;

int CMVBOdbcApi::Load() {
  if (IsLoaded()) return mv::db::kOk;
  if (m_engine == nullptr) return mv::db::kCantInitDriver;
  auto library = mv::SharedLibrary::Load(mv::Utf16ToUtf8(m_engine->GetDriverManager()));
  if (!library.ok()) return mv::db::kCantInitDriver;
  m_module = std::move(library.value());
  // The driver manager keeps process-wide caches (configuration, loaded
  // drivers) that its own data points to: it stays mapped once loaded, so
  // that a later engine finds it as the first one left it.
  const std::string fileName = mv::Utf16ToUtf8(m_engine->GetDriverManager());
  if (void* pinned = dlopen(fileName.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) dlclose(pinned);

  auto bind = [this](auto& field, const char* name) {
    auto address = m_module->Symbol(name);
    field = address.ok() ? reinterpret_cast<std::remove_reference_t<decltype(field)>>(address.value()) : nullptr;
  };
  bool anyWide = false;
#define MV_ODBC_BIND_PLAIN(name) bind(m_##name, #name);
#define MV_ODBC_BIND_TEXT_PLAIN(name) bind(m_##name, #name);
#define MV_ODBC_BIND_TEXT_AW(name) \
  bind(m_##name##A, #name "A");    \
  bind(m_##name##W, #name "W");    \
  anyWide = anyWide || m_##name##W != nullptr;
  MV_ODBC_PLAIN_FUNCTIONS(MV_ODBC_BIND_PLAIN)
  MV_ODBC_TEXT_FUNCTIONS(MV_ODBC_BIND_TEXT_PLAIN)
  MV_ODBC_TEXT_FUNCTIONS(MV_ODBC_BIND_TEXT_AW)
#undef MV_ODBC_BIND_PLAIN
#undef MV_ODBC_BIND_TEXT_PLAIN
#undef MV_ODBC_BIND_TEXT_AW
  if (!anyWide) m_engine->SetUnicodeSupport(false);
  return mv::db::kOk;
}

bool CMVBOdbcApi::Unicode() const { return m_engine != nullptr && m_engine->GetUnicodeSupport(); }
SQLHENV CMVBOdbcApi::Env() const { return m_engine ? m_engine->GetEnvironmentHandle() : SQL_NULL_HENV; }
SQLHDBC CMVBOdbcApi::Dbc() const { return m_engine ? m_engine->GetConnectionHandle() : SQL_NULL_HDBC; }

SQLRETURN CMVBOdbcApi::Finish(SQLRETURN rc, int kind, SQLHSTMT statement) {
  if (rc == SQL_SUCCESS) return rc;
  std::unique_ptr<CMVBError> record = MakeError(kind, statement);
  if (record) {
    if (rc == SQL_SUCCESS_WITH_INFO) record->SetLevel(0);
    if (m_engine) m_engine->ReportError(std::move(record));
  }
  return rc;
}

// ---- Diagnostics ----------------------------------------------------------

std::unique_ptr<CMVBError> CMVBOdbcApi::MakeError(int kind, SQLHSTMT statement) {
  SQLWCHAR state[16] = {};
  SQLWCHAR message[kMessageCapacity] = {};
  SQLINTEGER nativeError = 0;
  SQLSMALLINT length = 0;
  SQLRETURN rc = Error(statement, state, &nativeError, message, kMessageCapacity, &length);
  if (!Succeeded(rc)) return nullptr;
  auto record = std::make_unique<CMVBError>();
  record->SetLevel(kind < 0 ? 0 : kind == 0 ? -1 : -2);
  record->SetNativeError(nativeError);
  record->SetMessage(AsChar16(message));
  record->SetState(AsChar16(state));
  return record;
}

SQLRETURN CMVBOdbcApi::ErrorOnHandles(SQLHENV env, SQLHDBC dbc, SQLHSTMT statement, SQLWCHAR* state,
                                      SQLINTEGER* nativeError, SQLWCHAR* message, SQLSMALLINT capacity,
                                      SQLSMALLINT* length, bool* ran) {
  SQLRETURN rc = SQL_ERROR;
  bool narrowed = false;
  SQLSMALLINT ownLength = 0;
  SQLSMALLINT* lengthOut = length ? length : &ownLength;
  *ran = RunText(
      Unicode(), m_SQLErrorW, m_SQLErrorA, m_SQLError, &rc,
      [&](auto fn) { return fn(env, dbc, statement, state, nativeError, message, capacity, lengthOut); },
      [&](auto fn) {
        return fn(env, dbc, statement, reinterpret_cast<SQLCHAR*>(state), nativeError,
                  reinterpret_cast<SQLCHAR*>(message), capacity, lengthOut);
      },
      &narrowed);
  if (*ran && narrowed && Succeeded(rc)) {
    WidenInPlace(state, 6, 5);
    *lengthOut = *lengthOut > 0 ? WidenInPlace(message, capacity, *lengthOut) : 0;
    if (*lengthOut == 0 && message) message[0] = 0;
  }
  return rc;
}

SQLRETURN CMVBOdbcApi::DiagRecOnHandle(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLWCHAR* state,
                                       SQLINTEGER* nativeError, SQLWCHAR* message, SQLSMALLINT capacity,
                                       SQLSMALLINT* length, bool* ran) {
  SQLRETURN rc = SQL_ERROR;
  bool narrowed = false;
  SQLSMALLINT ownLength = 0;
  SQLSMALLINT* lengthOut = length ? length : &ownLength;
  *ran = RunText(
      Unicode(), m_SQLGetDiagRecW, m_SQLGetDiagRecA, m_SQLGetDiagRec, &rc,
      [&](auto fn) { return fn(type, handle, record, state, nativeError, message, capacity, lengthOut); },
      [&](auto fn) {
        return fn(type, handle, record, reinterpret_cast<SQLCHAR*>(state), nativeError,
                  reinterpret_cast<SQLCHAR*>(message), capacity, lengthOut);
      },
      &narrowed);
  if (*ran && narrowed && Succeeded(rc)) {
    WidenInPlace(state, 6, 5);
    *lengthOut = *lengthOut > 0 ? WidenInPlace(message, capacity, *lengthOut) : 0;
    if (*lengthOut == 0 && message) message[0] = 0;
  }
  return rc;
}

SQLRETURN CMVBOdbcApi::Error(SQLHSTMT statement, SQLWCHAR* state, SQLINTEGER* nativeError, SQLWCHAR* message,
                             SQLSMALLINT capacity, SQLSMALLINT* length) {
  bool ran = false;
  SQLRETURN rc = ErrorOnHandles(Env(), Dbc(), statement, state, nativeError, message, capacity, length, &ran);
  if (ran) return rc;
  // ODBC 3 route on the most specific handle there is.
  SQLSMALLINT type = 0;
  SQLHANDLE handle = nullptr;
  if (statement != nullptr) {
    type = SQL_HANDLE_STMT;
    handle = statement;
  } else if (Dbc() != nullptr) {
    type = SQL_HANDLE_DBC;
    handle = Dbc();
  } else if (Env() != nullptr) {
    type = SQL_HANDLE_ENV;
    handle = Env();
  } else {
    return SQL_ERROR;
  }
  rc = DiagRecOnHandle(type, handle, 1, state, nativeError, message, capacity, length, &ran);
  return ran ? rc : SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::GetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLWCHAR* state,
                                  SQLINTEGER* nativeError, SQLWCHAR* message, SQLSMALLINT capacity,
                                  SQLSMALLINT* length) {
  bool ran = false;
  SQLRETURN rc = DiagRecOnHandle(type, handle, record, state, nativeError, message, capacity, length, &ran);
  if (ran) return rc;
  switch (type) {
    case SQL_HANDLE_STMT:
      rc = ErrorOnHandles(Env(), Dbc(), handle, state, nativeError, message, capacity, length, &ran);
      break;
    case SQL_HANDLE_DBC:
      rc = ErrorOnHandles(Env(), handle, nullptr, state, nativeError, message, capacity, length, &ran);
      break;
    case SQL_HANDLE_ENV:
      rc = ErrorOnHandles(handle, nullptr, nullptr, state, nativeError, message, capacity, length, &ran);
      break;
    default:
      break;
  }
  return ran ? rc : SQL_ERROR;
}

// ---- Handles, connections and transactions --------------------------------

SQLRETURN CMVBOdbcApi::AllocEnvironmentOdbc3(SQLHANDLE* output) {
  SQLRETURN rc = SQL_ERROR;
  if (!Guarded(m_SQLAllocHandle, &rc, [&](auto fn) { return fn(SQL_HANDLE_ENV, SQL_NULL_HANDLE, output); })) {
    return SQL_ERROR;
  }
  if (rc != SQL_SUCCESS) {
    Finish(rc, 2, nullptr);
    if (!Succeeded(rc)) return rc;
  }
  if (output != nullptr && m_engine != nullptr) {
    m_engine->SetEnvironmentHandle(*output);
    (void)SetEnvAttr(SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 4);
  }
  return rc;
}

SQLRETURN CMVBOdbcApi::AllocHandle(SQLSMALLINT type, SQLHANDLE* output) {
  if (type != SQL_HANDLE_ENV && type != SQL_HANDLE_DBC && type != SQL_HANDLE_STMT) return SQL_ERROR;
  if (type == SQL_HANDLE_ENV && m_SQLAllocHandle) return AllocEnvironmentOdbc3(output);
  SQLRETURN rc = SQL_ERROR;
  SQLHANDLE input = type == SQL_HANDLE_DBC ? static_cast<SQLHANDLE>(Env()) : static_cast<SQLHANDLE>(Dbc());
  if (Guarded(m_SQLAllocHandle, &rc, [&](auto fn) { return fn(type, input, output); })) return Finish(rc, 2, nullptr);
  switch (type) {
    case SQL_HANDLE_ENV:
      if (Guarded(m_SQLAllocEnv, &rc, [&](auto fn) { return fn(reinterpret_cast<SQLHENV*>(output)); })) return rc;
      break;
    case SQL_HANDLE_DBC:
      if (Guarded(m_SQLAllocConnect, &rc, [&](auto fn) { return fn(Env(), reinterpret_cast<SQLHDBC*>(output)); })) {
        return Finish(rc, 2, nullptr);
      }
      break;
    default:
      if (Guarded(m_SQLAllocStmt, &rc, [&](auto fn) { return fn(Dbc(), reinterpret_cast<SQLHSTMT*>(output)); })) {
        return Finish(rc, 2, nullptr);
      }
      break;
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::FreeHandle(SQLSMALLINT type, SQLHANDLE handle) {
  SQLRETURN rc = SQL_ERROR;
  SQLHSTMT diagStatement = type == SQL_HANDLE_STMT ? handle : nullptr;
  bool ran = Guarded(m_SQLFreeHandle, &rc, [&](auto fn) { return fn(type, handle); });
  if (!ran) {
    if (type == SQL_HANDLE_ENV) {
      ran = Guarded(m_SQLFreeEnv, &rc, [&](auto fn) { return fn(handle); });
    } else if (type == SQL_HANDLE_DBC) {
      ran = Guarded(m_SQLFreeConnect, &rc, [&](auto fn) { return fn(handle); });
    } else if (type == SQL_HANDLE_STMT) {
      ran = Guarded(m_SQLFreeStmt, &rc, [&](auto fn) { return fn(handle, SQL_DROP); });
    }
  }
  if (!ran) return SQL_ERROR;
  // A freed handle has no diagnostics left to read.
  return Succeeded(rc) ? Finish(rc, 0, diagStatement) : Finish(rc, 0, nullptr);
}

SQLRETURN CMVBOdbcApi::EndTran(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT completion) {
  SQLRETURN rc = SQL_ERROR;
  if (Guarded(m_SQLEndTran, &rc, [&](auto fn) { return fn(type, handle, completion); })) return Finish(rc, 0, nullptr);
  if (type == SQL_HANDLE_ENV &&
      Guarded(m_SQLTransact, &rc, [&](auto fn) { return fn(handle, SQL_NULL_HDBC, completion); })) {
    return Finish(rc, 0, nullptr);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::AllocEnv(SQLHENV* output) {
  SQLRETURN rc = SQL_ERROR;
  if (Guarded(m_SQLAllocEnv, &rc, [&](auto fn) { return fn(output); })) return Finish(rc, 2, nullptr);
  return AllocEnvironmentOdbc3(reinterpret_cast<SQLHANDLE*>(output));
}

SQLRETURN CMVBOdbcApi::AllocConnect(SQLHDBC* output) {
  SQLRETURN rc = SQL_ERROR;
  if (Guarded(m_SQLAllocConnect, &rc, [&](auto fn) { return fn(Env(), output); }) ||
      Guarded(m_SQLAllocHandle, &rc, [&](auto fn) { return fn(SQL_HANDLE_DBC, Env(), output); })) {
    return Finish(rc, 2, nullptr);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::FreeEnv() {
  SQLRETURN rc = SQL_ERROR;
  SQLHENV env = Env();
  if (Guarded(m_SQLFreeEnv, &rc, [&](auto fn) { return fn(env); }) ||
      Guarded(m_SQLFreeHandle, &rc, [&](auto fn) { return fn(SQL_HANDLE_ENV, env); })) {
    return Finish(rc, 0, nullptr);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::FreeConnect() {
  SQLRETURN rc = SQL_ERROR;
  SQLHDBC dbc = Dbc();
  if (Guarded(m_SQLFreeConnect, &rc, [&](auto fn) { return fn(dbc); }) ||
      Guarded(m_SQLFreeHandle, &rc, [&](auto fn) { return fn(SQL_HANDLE_DBC, dbc); })) {
    return Finish(rc, 0, nullptr);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::Connect(SQLWCHAR* source, SQLSMALLINT sourceLength, SQLWCHAR* user, SQLSMALLINT userLength,
                               SQLWCHAR* password, SQLSMALLINT passwordLength) {
  SQLRETURN rc = SQL_ERROR;
  Narrowed s(source, sourceLength), u(user, userLength), p(password, passwordLength);
  // Some driver managers convert a wide source name by reading a whole
  // name-sized block (SQL_MAX_DSN_LENGTH + 1 characters) whatever its length:
  // hand them zero-padded copies.
  auto padded = [](const SQLWCHAR* text, SQLSMALLINT length) {
    std::u16string copy;
    if (text != nullptr) {
      copy = length == SQL_NTS ? std::u16string(AsChar16(text))
                               : std::u16string(AsChar16(text), static_cast<size_t>(std::max<SQLSMALLINT>(length, 0)));
    }
    copy.resize(std::max<size_t>(copy.size(), SQL_MAX_DSN_LENGTH) + 1, u'\0');
    return copy;
  };
  std::u16string ws = padded(source, sourceLength), wu = padded(user, userLength), wp = padded(password, passwordLength);
  auto widePtr = [](const SQLWCHAR* original, std::u16string& copy) {
    return original ? reinterpret_cast<SQLWCHAR*>(copy.data()) : nullptr;
  };
  bool ran = RunText(
      Unicode(), m_SQLConnectW, m_SQLConnectA, m_SQLConnect, &rc,
      [&](auto fn) {
        return fn(Dbc(), widePtr(source, ws), sourceLength, widePtr(user, wu), userLength, widePtr(password, wp),
                  passwordLength);
      },
      [&](auto fn) {
        return fn(Dbc(), s.get(), s.ShortLength(), u.get(), u.ShortLength(), p.get(), p.ShortLength());
      });
  return ran ? Finish(rc, 1, nullptr) : SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::DriverConnect(SQLHWND window, SQLWCHAR* input, SQLSMALLINT inputLength, SQLWCHAR* output,
                                     SQLSMALLINT capacity, SQLSMALLINT* outputLength, SQLUSMALLINT completion) {
  SQLRETURN rc = SQL_ERROR;
  bool narrowed = false;
  Narrowed in(input, inputLength);
  SQLSMALLINT ownLength = 0;
  SQLSMALLINT* lengthOut = outputLength ? outputLength : &ownLength;
  bool ran = RunText(
      Unicode(), m_SQLDriverConnectW, m_SQLDriverConnectA, m_SQLDriverConnect, &rc,
      [&](auto fn) { return fn(Dbc(), window, input, inputLength, output, capacity, lengthOut, completion); },
      [&](auto fn) {
        return fn(Dbc(), window, in.get(), in.ShortLength(), reinterpret_cast<SQLCHAR*>(output), capacity, lengthOut,
                  completion);
      },
      &narrowed);
  if (!ran) return SQL_ERROR;
  if (narrowed && Succeeded(rc) && output != nullptr && *lengthOut > 0) {
    *lengthOut = WidenInPlace(output, capacity, *lengthOut);
  }
  return Finish(rc, 1, nullptr);
}

SQLRETURN CMVBOdbcApi::Disconnect() {
  SQLRETURN rc = SQL_ERROR;
  if (Guarded(m_SQLDisconnect, &rc, [&](auto fn) { return fn(Dbc()); })) return Finish(rc, 0, nullptr);
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::Transact(SQLUSMALLINT completion) {
  SQLRETURN rc = SQL_ERROR;
  if (Guarded(m_SQLTransact, &rc, [&](auto fn) { return fn(Env(), Dbc(), completion); })) {
    return Finish(rc, 0, nullptr);
  }
  if (m_SQLEndTran == nullptr || Dbc() == nullptr) return SQL_ERROR;
  if (!Guarded(m_SQLEndTran, &rc, [&](auto fn) { return fn(SQL_HANDLE_DBC, Dbc(), completion); })) return SQL_ERROR;
  if (rc == SQL_SUCCESS) return rc;
  if (std::unique_ptr<CMVBError> record = MakeError(0, nullptr)) {
    if (rc == SQL_SUCCESS_WITH_INFO) record->SetLevel(0);
    m_engine->ReportError(std::move(record));
    return rc;
  }
  SQLHENV env = Env();
  if (env == nullptr) return rc;
  if (!Guarded(m_SQLEndTran, &rc, [&](auto fn) { return fn(SQL_HANDLE_ENV, env, completion); })) return SQL_ERROR;
  return Finish(rc, 0, nullptr);
}

SQLRETURN CMVBOdbcApi::AllocStmt(SQLHSTMT* output) {
  SQLRETURN rc = SQL_ERROR;
  if (Guarded(m_SQLAllocStmt, &rc, [&](auto fn) { return fn(Dbc(), output); }) ||
      Guarded(m_SQLAllocHandle, &rc, [&](auto fn) { return fn(SQL_HANDLE_STMT, Dbc(), output); })) {
    return Finish(rc, 1, nullptr);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::FreeStmt(SQLHSTMT statement, SQLUSMALLINT option) {
  SQLRETURN rc = SQL_ERROR;
  if (Guarded(m_SQLFreeStmt, &rc, [&](auto fn) { return fn(statement, option); })) {
    // A dropped statement has no diagnostics left to read.
    return Finish(rc, 0, option == SQL_DROP && Succeeded(rc) ? nullptr : statement);
  }
  if (option == SQL_DROP &&
      Guarded(m_SQLFreeHandle, &rc, [&](auto fn) { return fn(SQL_HANDLE_STMT, statement); })) {
    return Finish(rc, 0, Succeeded(rc) ? nullptr : statement);
  }
  return SQL_ERROR;
}

// ---- Attributes, options and driver information ---------------------------

// A driver manager may answer the wide or narrow form of a call with IM001
// ("driver does not support this function") when only the driver lacks that
// form; the plain form then still reaches the driver.
bool CMVBOdbcApi::NotSupportedByDriver(SQLSMALLINT type, SQLHANDLE handle) {
  if (m_SQLGetDiagRec == nullptr || handle == nullptr) return false;
  SQLCHAR state[6] = {};
  SQLINTEGER native = 0;
  SQLCHAR message[8];
  SQLSMALLINT length = 0;
  SQLRETURN rc = SQL_ERROR;
  if (!Guarded(m_SQLGetDiagRec, &rc,
               [&](auto fn) { return fn(type, handle, 1, state, &native, message, sizeof message, &length); })) {
    return false;
  }
  return (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) && std::memcmp(state, "IM001", 5) == 0;
}

#define MV_DBC_UNSERVED [this] { return NotSupportedByDriver(SQL_HANDLE_DBC, Dbc()); }
#define MV_STMT_UNSERVED [&] { return NotSupportedByDriver(SQL_HANDLE_STMT, statement); }

namespace {
constexpr bool IsOdbc2ConnectOption(SQLINTEGER attribute) { return attribute >= 101 && attribute <= 112; }
constexpr bool IsOdbc2StmtOption(SQLINTEGER attribute) { return attribute >= 0 && attribute <= 14; }
}  // namespace

SQLRETURN CMVBOdbcApi::GetEnvAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER capacity, SQLINTEGER* length) {
  SQLRETURN rc = SQL_ERROR;
  if (Guarded(m_SQLGetEnvAttr, &rc, [&](auto fn) { return fn(Env(), attribute, value, capacity, length); })) {
    return Finish(rc, -1, nullptr);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::SetEnvAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) {
  SQLRETURN rc = SQL_ERROR;
  if (Guarded(m_SQLSetEnvAttr, &rc, [&](auto fn) { return fn(Env(), attribute, value, length); })) {
    return Finish(rc, -1, nullptr);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::GetConnectAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER capacity,
                                      SQLINTEGER* length) {
  SQLRETURN rc = SQL_ERROR;
  auto call = [&](auto fn) { return fn(Dbc(), attribute, value, capacity, length); };
  if (RunText(Unicode(), m_SQLGetConnectAttrW, m_SQLGetConnectAttrA, m_SQLGetConnectAttr, &rc, call, call, nullptr, MV_DBC_UNSERVED)) {
    return Finish(rc, -1, nullptr);
  }
  if (!IsOdbc2ConnectOption(attribute)) return SQL_ERROR;
  auto call2 = [&](auto fn) { return fn(Dbc(), static_cast<SQLUSMALLINT>(attribute), value); };
  if (RunText(Unicode(), m_SQLGetConnectOptionW, m_SQLGetConnectOptionA, m_SQLGetConnectOption, &rc, call2, call2, nullptr, MV_DBC_UNSERVED)) {
    return Finish(rc, -1, nullptr);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::SetConnectAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) {
  SQLRETURN rc = SQL_ERROR;
  auto call = [&](auto fn) { return fn(Dbc(), attribute, value, length); };
  if (RunText(Unicode(), m_SQLSetConnectAttrW, m_SQLSetConnectAttrA, m_SQLSetConnectAttr, &rc, call, call, nullptr, MV_DBC_UNSERVED)) {
    return Finish(rc, -1, nullptr);
  }
  if (!IsOdbc2ConnectOption(attribute)) return SQL_ERROR;
  auto call2 = [&](auto fn) {
    return fn(Dbc(), static_cast<SQLUSMALLINT>(attribute), reinterpret_cast<SQLULEN>(value));
  };
  if (RunText(Unicode(), m_SQLSetConnectOptionW, m_SQLSetConnectOptionA, m_SQLSetConnectOption, &rc, call2, call2, nullptr, MV_DBC_UNSERVED)) {
    return Finish(rc, -1, nullptr);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::GetStmtAttr(SQLHSTMT statement, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER capacity,
                                   SQLINTEGER* length) {
  SQLRETURN rc = SQL_ERROR;
  auto call = [&](auto fn) { return fn(statement, attribute, value, capacity, length); };
  if (RunText(Unicode(), m_SQLGetStmtAttrW, m_SQLGetStmtAttrA, m_SQLGetStmtAttr, &rc, call, call, nullptr, MV_STMT_UNSERVED)) {
    return Finish(rc, -1, statement);
  }
  if (IsOdbc2StmtOption(attribute) &&
      Guarded(m_SQLGetStmtOption, &rc,
              [&](auto fn) { return fn(statement, static_cast<SQLUSMALLINT>(attribute), value); })) {
    return Finish(rc, -1, statement);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::SetStmtAttr(SQLHSTMT statement, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) {
  SQLRETURN rc = SQL_ERROR;
  auto call = [&](auto fn) { return fn(statement, attribute, value, length); };
  if (RunText(Unicode(), m_SQLSetStmtAttrW, m_SQLSetStmtAttrA, m_SQLSetStmtAttr, &rc, call, call, nullptr, MV_STMT_UNSERVED)) {
    return Finish(rc, -1, statement);
  }
  if (IsOdbc2StmtOption(attribute) &&
      Guarded(m_SQLSetStmtOption, &rc, [&](auto fn) {
        return fn(statement, static_cast<SQLUSMALLINT>(attribute), reinterpret_cast<SQLULEN>(value));
      })) {
    return Finish(rc, -1, statement);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::GetConnectOption(SQLUSMALLINT option, SQLPOINTER value) {
  SQLRETURN rc = SQL_ERROR;
  auto call = [&](auto fn) { return fn(Dbc(), option, value); };
  auto call3 = [&](auto fn) { return fn(Dbc(), option, value, 0, nullptr); };
  if (RunText(Unicode(), m_SQLGetConnectOptionW, m_SQLGetConnectOptionA, m_SQLGetConnectOption, &rc, call, call, nullptr, MV_DBC_UNSERVED) ||
      RunText(Unicode(), m_SQLGetConnectAttrW, m_SQLGetConnectAttrA, m_SQLGetConnectAttr, &rc, call3, call3, nullptr, MV_DBC_UNSERVED)) {
    return Finish(rc, -1, nullptr);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::SetConnectOption(SQLUSMALLINT option, SQLULEN value) {
  SQLRETURN rc = SQL_ERROR;
  auto call = [&](auto fn) { return fn(Dbc(), option, value); };
  auto call3 = [&](auto fn) { return fn(Dbc(), option, reinterpret_cast<SQLPOINTER>(value), 0); };
  if (RunText(Unicode(), m_SQLSetConnectOptionW, m_SQLSetConnectOptionA, m_SQLSetConnectOption, &rc, call, call, nullptr, MV_DBC_UNSERVED) ||
      RunText(Unicode(), m_SQLSetConnectAttrW, m_SQLSetConnectAttrA, m_SQLSetConnectAttr, &rc, call3, call3, nullptr, MV_DBC_UNSERVED)) {
    return Finish(rc, -1, nullptr);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::GetStmtOption(SQLHSTMT statement, SQLUSMALLINT option, SQLPOINTER value) {
  SQLRETURN rc = SQL_ERROR;
  auto call3 = [&](auto fn) { return fn(statement, option, value, 0, nullptr); };
  if (Guarded(m_SQLGetStmtOption, &rc, [&](auto fn) { return fn(statement, option, value); }) ||
      RunText(Unicode(), m_SQLGetStmtAttrW, m_SQLGetStmtAttrA, m_SQLGetStmtAttr, &rc, call3, call3, nullptr, MV_STMT_UNSERVED)) {
    return Finish(rc, -1, statement);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::SetStmtOption(SQLHSTMT statement, SQLUSMALLINT option, SQLULEN value) {
  SQLRETURN rc = SQL_ERROR;
  auto call3 = [&](auto fn) { return fn(statement, option, reinterpret_cast<SQLPOINTER>(value), 0); };
  if (Guarded(m_SQLSetStmtOption, &rc, [&](auto fn) { return fn(statement, option, value); }) ||
      RunText(Unicode(), m_SQLSetStmtAttrW, m_SQLSetStmtAttrA, m_SQLSetStmtAttr, &rc, call3, call3, nullptr, MV_STMT_UNSERVED)) {
    return Finish(rc, -1, statement);
  }
  return SQL_ERROR;
}

#undef MV_DBC_UNSERVED
#undef MV_STMT_UNSERVED

SQLRETURN CMVBOdbcApi::GetFunctions(SQLUSMALLINT function, SQLUSMALLINT* supported) {
  SQLRETURN rc = SQL_ERROR;
  if (Guarded(m_SQLGetFunctions, &rc, [&](auto fn) { return fn(Dbc(), function, supported); })) {
    return Finish(rc, -1, nullptr);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::GetInfo(SQLUSMALLINT infoType, SQLPOINTER value, SQLSMALLINT capacity, SQLSMALLINT* length) {
  SQLRETURN rc = SQL_ERROR;
  if (Guarded(m_SQLGetInfo, &rc, [&](auto fn) { return fn(Dbc(), infoType, value, capacity, length); })) {
    return Finish(rc, -1, nullptr);
  }
  return SQL_ERROR;
}

// ---- Catalogue functions --------------------------------------------------

SQLRETURN CMVBOdbcApi::GetTypeInfo(SQLHSTMT statement, SQLSMALLINT dataType) {
  SQLRETURN rc = SQL_ERROR;
  auto call = [&](auto fn) { return fn(statement, dataType); };
  if (RunText(Unicode(), m_SQLGetTypeInfoW, m_SQLGetTypeInfoA, m_SQLGetTypeInfo, &rc, call, call)) {
    return Finish(rc, -1, statement);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::Procedures(SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength,
                                  SQLWCHAR* schema, SQLSMALLINT schemaLength, SQLWCHAR* procedure,
                                  SQLSMALLINT procedureLength) {
  SQLRETURN rc = SQL_ERROR;
  Narrowed c(catalog, catalogLength), s(schema, schemaLength), p(procedure, procedureLength);
  if (RunText(
          Unicode(), m_SQLProceduresW, m_SQLProceduresA, m_SQLProcedures, &rc,
          [&](auto fn) { return fn(statement, catalog, catalogLength, schema, schemaLength, procedure, procedureLength); },
          [&](auto fn) {
            return fn(statement, c.get(), c.ShortLength(), s.get(), s.ShortLength(), p.get(), p.ShortLength());
          })) {
    return Finish(rc, 0, statement);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::ProcedureColumns(SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength,
                                        SQLWCHAR* schema, SQLSMALLINT schemaLength, SQLWCHAR* procedure,
                                        SQLSMALLINT procedureLength, SQLWCHAR* column, SQLSMALLINT columnLength) {
  SQLRETURN rc = SQL_ERROR;
  Narrowed c(catalog, catalogLength), s(schema, schemaLength), p(procedure, procedureLength), k(column, columnLength);
  if (RunText(
          Unicode(), m_SQLProcedureColumnsW, m_SQLProcedureColumnsA, m_SQLProcedureColumns, &rc,
          [&](auto fn) {
            return fn(statement, catalog, catalogLength, schema, schemaLength, procedure, procedureLength, column,
                      columnLength);
          },
          [&](auto fn) {
            return fn(statement, c.get(), c.ShortLength(), s.get(), s.ShortLength(), p.get(), p.ShortLength(),
                      k.get(), k.ShortLength());
          })) {
    return Finish(rc, 0, statement);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::Tables(SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                              SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength, SQLWCHAR* tableType,
                              SQLSMALLINT tableTypeLength) {
  SQLRETURN rc = SQL_ERROR;
  Narrowed c(catalog, catalogLength), s(schema, schemaLength), t(table, tableLength), y(tableType, tableTypeLength);
  if (RunText(
          Unicode(), m_SQLTablesW, m_SQLTablesA, m_SQLTables, &rc,
          [&](auto fn) {
            return fn(statement, catalog, catalogLength, schema, schemaLength, table, tableLength, tableType,
                      tableTypeLength);
          },
          [&](auto fn) {
            return fn(statement, c.get(), c.ShortLength(), s.get(), s.ShortLength(), t.get(), t.ShortLength(),
                      y.get(), y.ShortLength());
          })) {
    return Finish(rc, 0, statement);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::Columns(SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                               SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength, SQLWCHAR* column,
                               SQLSMALLINT columnLength) {
  SQLRETURN rc = SQL_ERROR;
  Narrowed c(catalog, catalogLength), s(schema, schemaLength), t(table, tableLength), k(column, columnLength);
  if (RunText(
          Unicode(), m_SQLColumnsW, m_SQLColumnsA, m_SQLColumns, &rc,
          [&](auto fn) {
            return fn(statement, catalog, catalogLength, schema, schemaLength, table, tableLength, column,
                      columnLength);
          },
          [&](auto fn) {
            return fn(statement, c.get(), c.ShortLength(), s.get(), s.ShortLength(), t.get(), t.ShortLength(),
                      k.get(), k.ShortLength());
          })) {
    return Finish(rc, 0, statement);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::PrimaryKeys(SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength,
                                   SQLWCHAR* schema, SQLSMALLINT schemaLength, SQLWCHAR* table,
                                   SQLSMALLINT tableLength) {
  SQLRETURN rc = SQL_ERROR;
  Narrowed c(catalog, catalogLength), s(schema, schemaLength), t(table, tableLength);
  if (RunText(
          Unicode(), m_SQLPrimaryKeysW, m_SQLPrimaryKeysA, m_SQLPrimaryKeys, &rc,
          [&](auto fn) { return fn(statement, catalog, catalogLength, schema, schemaLength, table, tableLength); },
          [&](auto fn) {
            return fn(statement, c.get(), c.ShortLength(), s.get(), s.ShortLength(), t.get(), t.ShortLength());
          })) {
    return Finish(rc, 0, statement);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::ForeignKeys(SQLHSTMT statement, SQLWCHAR* pkCatalog, SQLSMALLINT pkCatalogLength,
                                   SQLWCHAR* pkSchema, SQLSMALLINT pkSchemaLength, SQLWCHAR* pkTable,
                                   SQLSMALLINT pkTableLength, SQLWCHAR* fkCatalog, SQLSMALLINT fkCatalogLength,
                                   SQLWCHAR* fkSchema, SQLSMALLINT fkSchemaLength, SQLWCHAR* fkTable,
                                   SQLSMALLINT fkTableLength) {
  SQLRETURN rc = SQL_ERROR;
  Narrowed a(pkCatalog, pkCatalogLength), b(pkSchema, pkSchemaLength), c(pkTable, pkTableLength);
  Narrowed d(fkCatalog, fkCatalogLength), e(fkSchema, fkSchemaLength), f(fkTable, fkTableLength);
  if (RunText(
          Unicode(), m_SQLForeignKeysW, m_SQLForeignKeysA, m_SQLForeignKeys, &rc,
          [&](auto fn) {
            return fn(statement, pkCatalog, pkCatalogLength, pkSchema, pkSchemaLength, pkTable, pkTableLength,
                      fkCatalog, fkCatalogLength, fkSchema, fkSchemaLength, fkTable, fkTableLength);
          },
          [&](auto fn) {
            return fn(statement, a.get(), a.ShortLength(), b.get(), b.ShortLength(), c.get(), c.ShortLength(),
                      d.get(), d.ShortLength(), e.get(), e.ShortLength(), f.get(), f.ShortLength());
          })) {
    return Finish(rc, 0, statement);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::Statistics(SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength,
                                  SQLWCHAR* schema, SQLSMALLINT schemaLength, SQLWCHAR* table,
                                  SQLSMALLINT tableLength, SQLUSMALLINT unique, SQLUSMALLINT accuracy) {
  SQLRETURN rc = SQL_ERROR;
  Narrowed c(catalog, catalogLength), s(schema, schemaLength), t(table, tableLength);
  if (RunText(
          Unicode(), m_SQLStatisticsW, m_SQLStatisticsA, m_SQLStatistics, &rc,
          [&](auto fn) {
            return fn(statement, catalog, catalogLength, schema, schemaLength, table, tableLength, unique, accuracy);
          },
          [&](auto fn) {
            return fn(statement, c.get(), c.ShortLength(), s.get(), s.ShortLength(), t.get(), t.ShortLength(),
                      unique, accuracy);
          })) {
    return Finish(rc, 0, statement);
  }
  return SQL_ERROR;
}

// ---- Statements and result sets -------------------------------------------

SQLRETURN CMVBOdbcApi::ExecDirect(SQLHSTMT statement, SQLWCHAR* text, SQLINTEGER length) {
  SQLRETURN rc = SQL_ERROR;
  Narrowed n(text, length);
  if (RunText(
          Unicode(), m_SQLExecDirectW, m_SQLExecDirectA, m_SQLExecDirect, &rc,
          [&](auto fn) { return fn(statement, text, length); },
          [&](auto fn) { return fn(statement, n.get(), n.Length()); })) {
    return Finish(rc, 1, statement);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::Prepare(SQLHSTMT statement, SQLWCHAR* text, SQLINTEGER length) {
  SQLRETURN rc = SQL_ERROR;
  Narrowed n(text, length);
  if (RunText(
          Unicode(), m_SQLPrepareW, m_SQLPrepareA, m_SQLPrepare, &rc, [&](auto fn) { return fn(statement, text, length); },
          [&](auto fn) { return fn(statement, n.get(), n.Length()); })) {
    return Finish(rc, 1, statement);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::Execute(SQLHSTMT statement) {
  SQLRETURN rc = SQL_ERROR;
  if (Guarded(m_SQLExecute, &rc, [&](auto fn) { return fn(statement); })) return Finish(rc, 1, statement);
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::NumResultCols(SQLHSTMT statement, SQLSMALLINT* count) {
  SQLRETURN rc = SQL_ERROR;
  if (Guarded(m_SQLNumResultCols, &rc, [&](auto fn) { return fn(statement, count); })) return Finish(rc, 0, statement);
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::DescribeCol(SQLHSTMT statement, SQLUSMALLINT column, SQLWCHAR* name, SQLSMALLINT capacity,
                                   SQLSMALLINT* nameLength, SQLSMALLINT* dataType, SQLULEN* columnSize,
                                   SQLSMALLINT* decimals, SQLSMALLINT* nullable) {
  SQLRETURN rc = SQL_ERROR;
  bool narrowed = false;
  SQLSMALLINT ownLength = 0;
  SQLSMALLINT* lengthOut = nameLength ? nameLength : &ownLength;
  bool ran = RunText(
      Unicode(), m_SQLDescribeColW, m_SQLDescribeColA, m_SQLDescribeCol, &rc,
      [&](auto fn) { return fn(statement, column, name, capacity, lengthOut, dataType, columnSize, decimals, nullable); },
      [&](auto fn) {
        return fn(statement, column, reinterpret_cast<SQLCHAR*>(name), capacity, lengthOut, dataType, columnSize,
                  decimals, nullable);
      },
      &narrowed);
  if (!ran) return SQL_ERROR;
  if (narrowed && Succeeded(rc) && name != nullptr) {
    if (*lengthOut > 0) {
      *lengthOut = WidenInPlace(name, capacity, *lengthOut);
    } else if (capacity > 0) {
      name[0] = 0;
    }
  }
  return Finish(rc, 0, statement);
}

SQLRETURN CMVBOdbcApi::ColAttribute(SQLHSTMT statement, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                                    SQLSMALLINT capacity, SQLSMALLINT* length, SQLLEN* number) {
  SQLRETURN rc = SQL_ERROR;
  auto call = [&](auto fn) { return fn(statement, column, field, text, capacity, length, number); };
  if (RunText(Unicode(), m_SQLColAttributeW, m_SQLColAttributeA, m_SQLColAttribute, &rc, call, call) ||
      RunText(Unicode(), m_SQLColAttributesW, m_SQLColAttributesA, m_SQLColAttributes, &rc, call, call)) {
    return Finish(rc, -1, statement);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::ColAttributes(SQLHSTMT statement, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                                     SQLSMALLINT capacity, SQLSMALLINT* length, SQLLEN* number) {
  SQLRETURN rc = SQL_ERROR;
  auto call = [&](auto fn) { return fn(statement, column, field, text, capacity, length, number); };
  if (RunText(Unicode(), m_SQLColAttributesW, m_SQLColAttributesA, m_SQLColAttributes, &rc, call, call) ||
      RunText(Unicode(), m_SQLColAttributeW, m_SQLColAttributeA, m_SQLColAttribute, &rc, call, call)) {
    return Finish(rc, -1, statement);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::BindCol(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                               SQLLEN capacity, SQLLEN* indicator) {
  SQLRETURN rc = SQL_ERROR;
  if (Guarded(m_SQLBindCol, &rc, [&](auto fn) { return fn(statement, column, cType, buffer, capacity, indicator); })) {
    return Finish(rc, 0, statement);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::BindParameter(SQLHSTMT statement, SQLUSMALLINT parameter, SQLSMALLINT ioType,
                                     SQLSMALLINT cType, SQLSMALLINT sqlType, SQLULEN columnSize,
                                     SQLSMALLINT decimals, SQLPOINTER value, SQLLEN capacity, SQLLEN* indicator) {
  SQLRETURN rc = SQL_ERROR;
  if (Guarded(m_SQLBindParameter, &rc,
              [&](auto fn) {
                return fn(statement, parameter, ioType, cType, sqlType, columnSize, decimals, value, capacity,
                          indicator);
              }) ||
      Guarded(m_SQLBindParam, &rc, [&](auto fn) {
        return fn(statement, parameter, cType, sqlType, columnSize, decimals, value, indicator);
      })) {
    return Finish(rc, 0, statement);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::BindParam(SQLHSTMT statement, SQLUSMALLINT parameter, SQLSMALLINT ioType, SQLSMALLINT cType,
                                 SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT decimals, SQLPOINTER value,
                                 SQLLEN capacity, SQLLEN* indicator) {
  SQLRETURN rc = SQL_ERROR;
  if (Guarded(m_SQLBindParam, &rc,
              [&](auto fn) {
                return fn(statement, parameter, cType, sqlType, columnSize, decimals, value, indicator);
              }) ||
      Guarded(m_SQLBindParameter, &rc, [&](auto fn) {
        return fn(statement, parameter, ioType, cType, sqlType, columnSize, decimals, value, capacity, indicator);
      })) {
    return Finish(rc, 0, statement);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::GetData(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                               SQLLEN capacity, SQLLEN* indicator) {
  SQLRETURN rc = SQL_ERROR;
  if (Guarded(m_SQLGetData, &rc, [&](auto fn) { return fn(statement, column, cType, buffer, capacity, indicator); })) {
    return Finish(rc, 0, statement);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::RowCount(SQLHSTMT statement, SQLLEN* count) {
  SQLRETURN rc = SQL_ERROR;
  if (Guarded(m_SQLRowCount, &rc, [&](auto fn) { return fn(statement, count); })) return Finish(rc, -1, statement);
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::GetCursorName(SQLHSTMT statement, SQLWCHAR* name, SQLSMALLINT capacity, SQLSMALLINT* length) {
  SQLRETURN rc = SQL_ERROR;
  bool narrowed = false;
  SQLSMALLINT ownLength = 0;
  SQLSMALLINT* lengthOut = length ? length : &ownLength;
  bool ran = RunText(
      Unicode(), m_SQLGetCursorNameW, m_SQLGetCursorNameA, m_SQLGetCursorName, &rc,
      [&](auto fn) { return fn(statement, name, capacity, lengthOut); },
      [&](auto fn) { return fn(statement, reinterpret_cast<SQLCHAR*>(name), capacity, lengthOut); }, &narrowed);
  if (!ran) return SQL_ERROR;
  if (narrowed && Succeeded(rc) && name != nullptr) {
    if (*lengthOut > 0) {
      *lengthOut = WidenInPlace(name, capacity, *lengthOut);
    } else if (capacity > 0) {
      name[0] = 0;
    }
  }
  return Finish(rc, -1, statement);
}

SQLRETURN CMVBOdbcApi::SetPos(SQLHSTMT statement, SQLSETPOSIROW row, SQLUSMALLINT operation, SQLUSMALLINT lock) {
  SQLRETURN rc = SQL_ERROR;
  if (Guarded(m_SQLSetPos, &rc, [&](auto fn) { return fn(statement, row, operation, lock); })) {
    return Finish(rc, 0, statement);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::Fetch(SQLHSTMT statement) {
  SQLRETURN rc = SQL_ERROR;
  if (Guarded(m_SQLFetch, &rc, [&](auto fn) { return fn(statement); }) ||
      Guarded(m_SQLExtendedFetch, &rc, [&](auto fn) { return fn(statement, SQL_FETCH_NEXT, 1, nullptr, nullptr); }) ||
      Guarded(m_SQLFetchScroll, &rc, [&](auto fn) { return fn(statement, SQL_FETCH_NEXT, 1); })) {
    return Finish(rc, 1, statement);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::ExtendedFetch(SQLHSTMT statement, SQLUSMALLINT orientation, SQLLEN offset,
                                     SQLULEN* rowCount, SQLUSMALLINT* rowStatus) {
  SQLRETURN rc = SQL_ERROR;
  if (Guarded(m_SQLExtendedFetch, &rc,
              [&](auto fn) { return fn(statement, orientation, offset, rowCount, rowStatus); }) ||
      Guarded(m_SQLFetchScroll, &rc, [&](auto fn) { return fn(statement, orientation, offset); }) ||
      (orientation == SQL_FETCH_NEXT && Guarded(m_SQLFetch, &rc, [&](auto fn) { return fn(statement); }))) {
    return Finish(rc, 1, statement);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::FetchScroll(SQLHSTMT statement, SQLSMALLINT orientation, SQLLEN offset) {
  SQLRETURN rc = SQL_ERROR;
  if (Guarded(m_SQLFetchScroll, &rc, [&](auto fn) { return fn(statement, orientation, offset); }) ||
      Guarded(m_SQLExtendedFetch, &rc,
              [&](auto fn) { return fn(statement, orientation, offset, nullptr, nullptr); }) ||
      (orientation == SQL_FETCH_NEXT && Guarded(m_SQLFetch, &rc, [&](auto fn) { return fn(statement); }))) {
    return Finish(rc, 1, statement);
  }
  return SQL_ERROR;
}

SQLRETURN CMVBOdbcApi::MoreResults(SQLHSTMT statement) {
  SQLRETURN rc = SQL_ERROR;
  if (Guarded(m_SQLMoreResults, &rc, [&](auto fn) { return fn(statement); })) return Finish(rc, 0, statement);
  return SQL_ERROR;
}
