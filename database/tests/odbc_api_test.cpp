// The binding's choice among entry points, checked against stand-in driver
// managers that export only ODBC 3 names or only ODBC 2 narrow names.
#include "database/odbc_api.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "database/mvb_engine.h"
#include "platform/base/utf16.h"

namespace {

class FakeDriverManager {
 public:
  explicit FakeDriverManager(const char* path) {
    m_engine.SetDriverManager(mv::Utf8ToUtf16(path));
    EXPECT_EQ(m_engine.BindClient(), 0);
    m_handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(m_handle, nullptr);
    reinterpret_cast<void (*)()>(dlsym(m_handle, "FakeClearLog"))();
  }
  ~FakeDriverManager() {
    if (m_handle) dlclose(m_handle);
  }
  // The calls made since the last look.
  std::string TakeLog() {
    std::string log = reinterpret_cast<const char* (*)()>(dlsym(m_handle, "FakeCallLog"))();
    reinterpret_cast<void (*)()>(dlsym(m_handle, "FakeClearLog"))();
    return log;
  }
  CMVBEngine& Engine() { return m_engine; }
  CMVBOdbcApi& Api() { return *m_engine.GetOdbcApi(); }

 private:
  CMVBEngine m_engine;
  void* m_handle = nullptr;
};

SQLHANDLE FakeHandle() { return reinterpret_cast<SQLHANDLE>(static_cast<std::intptr_t>(0x99)); }

}  // namespace

TEST(OdbcBinding, Odbc3OnlyDriverManager) {
  FakeDriverManager dm(MV_FAKE_ODBC3_PATH);
  EXPECT_TRUE(dm.Engine().GetUnicodeSupport());  // one wide name keeps it on
  CMVBOdbcApi& api = dm.Api();

  // The environment comes from SQLAllocHandle, is declared ODBC 3 and made current.
  SQLHENV env = nullptr;
  EXPECT_EQ(api.AllocEnv(&env), SQL_SUCCESS);
  EXPECT_NE(env, nullptr);
  EXPECT_EQ(dm.Engine().GetEnvironmentHandle(), env);
  EXPECT_EQ(dm.TakeLog(), "SQLAllocHandle(1)\nSQLSetEnvAttr(200,3,4)\n");

  // ODBC 2 options reach the ODBC 3 attribute function with the value itself.
  dm.Engine().SetConnectionHandle(FakeHandle());
  EXPECT_EQ(api.SetConnectOption(SQL_LOGIN_TIMEOUT, 15), SQL_SUCCESS);
  EXPECT_EQ(dm.TakeLog(), "SQLSetConnectAttr(103,15,0)\n");

  // Transact without SQLTransact commits on the connection; the warning it
  // answers is read through SQLGetDiagRec and kept at level 0.
  EXPECT_EQ(api.Transact(SQL_COMMIT), SQL_SUCCESS_WITH_INFO);
  EXPECT_EQ(dm.TakeLog(), "SQLEndTran(2,0)\nSQLGetDiagRec(2,1)\n");
  ASSERT_EQ(dm.Engine().GetErrorCount(), 1);
  const CMVBError* record = dm.Engine().GetError(0);
  EXPECT_EQ(record->Level(), 0);
  EXPECT_EQ(record->NativeError(), 7);
  EXPECT_EQ(record->State(), u"01000");
  EXPECT_EQ(record->Message(), u"general warning");

  // The wide cursor name is returned untouched.
  SQLWCHAR name[16] = {};
  SQLSMALLINT length = 0;
  EXPECT_EQ(api.GetCursorName(FakeHandle(), name, 16, &length), SQL_SUCCESS);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name)), u"C1");

  // Nothing served: -1 and no record.
  EXPECT_EQ(api.AllocHandle(7, &env), SQL_ERROR);
  EXPECT_EQ(api.Fetch(FakeHandle()), SQL_ERROR);
  EXPECT_EQ(dm.TakeLog(), "SQLGetCursorNameW\n");
  EXPECT_EQ(dm.Engine().GetErrorCount(), 1);
}

TEST(OdbcBinding, Odbc2NarrowDriverManager) {
  FakeDriverManager dm(MV_FAKE_ODBC2_PATH);
  EXPECT_FALSE(dm.Engine().GetUnicodeSupport());  // no wide name at all
  CMVBOdbcApi& api = dm.Api();

  // SQLAllocEnv hands the handle to the caller only.
  SQLHENV env = nullptr;
  EXPECT_EQ(api.AllocEnv(&env), SQL_SUCCESS);
  EXPECT_EQ(dm.Engine().GetEnvironmentHandle(), nullptr);
  EXPECT_EQ(dm.TakeLog(), "SQLAllocEnv\n");

  // Texts are narrowed for the plain entry point; a null password stays null.
  std::u16string source = u"src", user = u"usr";
  EXPECT_EQ(api.Connect(reinterpret_cast<SQLWCHAR*>(source.data()), SQL_NTS,
                        reinterpret_cast<SQLWCHAR*>(user.data()), SQL_NTS, nullptr, SQL_NTS),
            SQL_SUCCESS);
  EXPECT_EQ(dm.TakeLog(), "SQLConnect(src,usr,null)\n");

  // A failure leaves SQLError's record, widened from UTF-8, at level -2.
  std::u16string bad = u"bad";
  EXPECT_EQ(api.Connect(reinterpret_cast<SQLWCHAR*>(bad.data()), SQL_NTS, nullptr, SQL_NTS, nullptr, SQL_NTS),
            SQL_ERROR);
  EXPECT_EQ(dm.TakeLog(), "SQLConnect(bad,null,null)\nSQLError\n");
  ASSERT_EQ(dm.Engine().GetErrorCount(), 1);
  EXPECT_EQ(dm.Engine().GetError(0)->Level(), -2);
  EXPECT_EQ(dm.Engine().GetError(0)->NativeError(), 42);
  EXPECT_EQ(dm.Engine().GetError(0)->State(), u"08001");
  EXPECT_EQ(dm.Engine().GetError(0)->Message(), u"no such source \u00e9");

  // Statement attributes fall back to options only in the ODBC 2 range.
  int status = 0;
  EXPECT_EQ(api.SetStmtAttr(FakeHandle(), SQL_ATTR_ROW_STATUS_PTR, &status, SQL_IS_POINTER), SQL_ERROR);
  EXPECT_EQ(api.SetStmtAttr(FakeHandle(), SQL_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(5), 0), SQL_SUCCESS);
  EXPECT_EQ(dm.TakeLog(), "SQLSetStmtOption(0,5)\n");

  // A narrow column name comes back wide in the caller's buffer.
  SQLWCHAR name[256];
  SQLSMALLINT length = 0, type = 0, decimals = 0, nullable = 0;
  SQLULEN size = 0;
  EXPECT_EQ(api.DescribeCol(FakeHandle(), 1, name, 256, &length, &type, &size, &decimals, &nullable), SQL_SUCCESS);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name)), u"n\u00e9me");
  EXPECT_EQ(length, 4);
  EXPECT_EQ(type, SQL_VARCHAR);
  EXPECT_EQ(dm.TakeLog(), "SQLDescribeCol(256)\n");

  // Setting Unicode support on again finds no wide entry point and goes on narrow.
  dm.Engine().SetUnicodeSupport(true);
  EXPECT_EQ(api.Connect(reinterpret_cast<SQLWCHAR*>(source.data()), SQL_NTS, nullptr, SQL_NTS, nullptr, SQL_NTS),
            SQL_SUCCESS);
  EXPECT_EQ(dm.TakeLog(), "SQLConnect(src,null,null)\n");
}
