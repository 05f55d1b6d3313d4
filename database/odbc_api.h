// The client-library interface of the database layer and its ODBC form: the
// driver manager is loaded by file name when the first database is opened and
// each operation wraps one ODBC function, choosing among the wide, narrow and
// plain entry points and between the ODBC 3 and ODBC 2 generations by what the
// loaded library exports. Environment and connection handles are read from
// the engine at every call; statement handles come from the caller.
#pragma once

#include <memory>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

#include "database/mvb_error.h"
#include "platform/base/shared_library.h"

class CMVBEngine;
class CMVBOdbcApi;
class CMVBFbApi;

class CMVBBaseApi {
 public:
  explicit CMVBBaseApi(CMVBEngine* engine) : m_engine(engine) {}
  CMVBBaseApi(const CMVBBaseApi&) = delete;
  CMVBBaseApi& operator=(const CMVBBaseApi&) = delete;
  virtual ~CMVBBaseApi();  // unloads the library; frees no handle

  // 0 when loaded, else a layer error code.
  virtual int Load() = 0;
  virtual bool IsLoaded() const { return m_module != nullptr; }
  virtual CMVBOdbcApi* AsOdbcApi() { return nullptr; }
  virtual CMVBFbApi* AsFbApi() { return nullptr; }

 protected:
  CMVBEngine* m_engine;                          // owner; not owned
  std::unique_ptr<mv::SharedLibrary> m_module;   // null until Load succeeds
};

// The text functions: each has a plain (narrow), an explicit narrow (A) and a
// wide (W) entry point.
#define MV_ODBC_TEXT_FUNCTIONS(X) \
  X(SQLGetDiagRec)                \
  X(SQLGetConnectAttr)            \
  X(SQLSetConnectAttr)            \
  X(SQLGetStmtAttr)               \
  X(SQLSetStmtAttr)               \
  X(SQLColAttribute)              \
  X(SQLError)                     \
  X(SQLGetConnectOption)          \
  X(SQLSetConnectOption)          \
  X(SQLGetInfo)                   \
  X(SQLGetTypeInfo)               \
  X(SQLDriverConnect)             \
  X(SQLConnect)                   \
  X(SQLProcedures)                \
  X(SQLProcedureColumns)          \
  X(SQLTables)                    \
  X(SQLColumns)                   \
  X(SQLPrimaryKeys)               \
  X(SQLForeignKeys)               \
  X(SQLStatistics)                \
  X(SQLExecDirect)                \
  X(SQLPrepare)                   \
  X(SQLDescribeCol)               \
  X(SQLColAttributes)             \
  X(SQLGetCursorName)

// Functions without text, bound by their plain name only.
#define MV_ODBC_PLAIN_FUNCTIONS(X) \
  X(SQLAllocHandle)                \
  X(SQLFreeHandle)                 \
  X(SQLGetEnvAttr)                 \
  X(SQLSetEnvAttr)                 \
  X(SQLEndTran)                    \
  X(SQLFetchScroll)                \
  X(SQLBindParam)                  \
  X(SQLAllocEnv)                   \
  X(SQLFreeEnv)                    \
  X(SQLAllocConnect)               \
  X(SQLFreeConnect)                \
  X(SQLDisconnect)                 \
  X(SQLTransact)                   \
  X(SQLGetFunctions)               \
  X(SQLAllocStmt)                  \
  X(SQLFreeStmt)                   \
  X(SQLGetStmtOption)              \
  X(SQLSetStmtOption)              \
  X(SQLExecute)                    \
  X(SQLBindCol)                    \
  X(SQLBindParameter)              \
  X(SQLGetData)                    \
  X(SQLNumResultCols)              \
  X(SQLRowCount)                   \
  X(SQLSetPos)                     \
  X(SQLFetch)                      \
  X(SQLExtendedFetch)              \
  X(SQLMoreResults)

// The driver manager's names in binding order: the 53 plain names, then the
// narrow and wide name of each text function.
const char* const* OdbcEntryPointNames(int* count);

class CMVBOdbcApi : public CMVBBaseApi {
 public:
  explicit CMVBOdbcApi(CMVBEngine* engine);
  ~CMVBOdbcApi() override;

  int Load() override;
  CMVBOdbcApi* AsOdbcApi() override { return this; }

  // Reads the pending diagnostic of the last call and makes a record whose
  // level follows `kind` (<0: 0, 0: -1, >0: -2); null when there is none.
  virtual std::unique_ptr<CMVBError> MakeError(int kind, SQLHSTMT statement);

  // ODBC 3-first operations.
  virtual SQLRETURN AllocHandle(SQLSMALLINT type, SQLHANDLE* output);
  virtual SQLRETURN FreeHandle(SQLSMALLINT type, SQLHANDLE handle);
  virtual SQLRETURN GetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLWCHAR* state,
                               SQLINTEGER* nativeError, SQLWCHAR* message, SQLSMALLINT capacity,
                               SQLSMALLINT* length);
  virtual SQLRETURN EndTran(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT completion);
  virtual SQLRETURN GetEnvAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER capacity, SQLINTEGER* length);
  virtual SQLRETURN SetEnvAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length);
  virtual SQLRETURN GetConnectAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER capacity, SQLINTEGER* length);
  virtual SQLRETURN SetConnectAttr(SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length);
  virtual SQLRETURN GetStmtAttr(SQLHSTMT statement, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER capacity,
                                SQLINTEGER* length);
  virtual SQLRETURN SetStmtAttr(SQLHSTMT statement, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length);
  virtual SQLRETURN ColAttribute(SQLHSTMT statement, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                                 SQLSMALLINT capacity, SQLSMALLINT* length, SQLLEN* number);
  virtual SQLRETURN FetchScroll(SQLHSTMT statement, SQLSMALLINT orientation, SQLLEN offset);
  virtual SQLRETURN BindParam(SQLHSTMT statement, SQLUSMALLINT parameter, SQLSMALLINT ioType, SQLSMALLINT cType,
                              SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT decimals, SQLPOINTER value,
                              SQLLEN capacity, SQLLEN* indicator);

  // ODBC 2-first operations, the ones the layer's objects use.
  virtual SQLRETURN AllocEnv(SQLHENV* output);
  virtual SQLRETURN AllocConnect(SQLHDBC* output);
  virtual SQLRETURN FreeEnv();
  virtual SQLRETURN FreeConnect();
  virtual SQLRETURN GetConnectOption(SQLUSMALLINT option, SQLPOINTER value);
  virtual SQLRETURN SetConnectOption(SQLUSMALLINT option, SQLULEN value);
  virtual SQLRETURN Connect(SQLWCHAR* source, SQLSMALLINT sourceLength, SQLWCHAR* user, SQLSMALLINT userLength,
                            SQLWCHAR* password, SQLSMALLINT passwordLength);
  virtual SQLRETURN DriverConnect(SQLHWND window, SQLWCHAR* input, SQLSMALLINT inputLength, SQLWCHAR* output,
                                  SQLSMALLINT capacity, SQLSMALLINT* outputLength, SQLUSMALLINT completion);
  virtual SQLRETURN Disconnect();
  virtual SQLRETURN Transact(SQLUSMALLINT completion);
  virtual SQLRETURN GetFunctions(SQLUSMALLINT function, SQLUSMALLINT* supported);
  // Always the plain entry point: text answers arrive narrow.
  virtual SQLRETURN GetInfo(SQLUSMALLINT infoType, SQLPOINTER value, SQLSMALLINT capacity, SQLSMALLINT* length);
  virtual SQLRETURN AllocStmt(SQLHSTMT* output);
  virtual SQLRETURN FreeStmt(SQLHSTMT statement, SQLUSMALLINT option);
  virtual SQLRETURN Error(SQLHSTMT statement, SQLWCHAR* state, SQLINTEGER* nativeError, SQLWCHAR* message,
                          SQLSMALLINT capacity, SQLSMALLINT* length);
  virtual SQLRETURN GetStmtOption(SQLHSTMT statement, SQLUSMALLINT option, SQLPOINTER value);
  virtual SQLRETURN SetStmtOption(SQLHSTMT statement, SQLUSMALLINT option, SQLULEN value);

  // Catalogue functions.
  virtual SQLRETURN GetTypeInfo(SQLHSTMT statement, SQLSMALLINT dataType);
  virtual SQLRETURN Procedures(SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                               SQLSMALLINT schemaLength, SQLWCHAR* procedure, SQLSMALLINT procedureLength);
  virtual SQLRETURN ProcedureColumns(SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength,
                                     SQLWCHAR* schema, SQLSMALLINT schemaLength, SQLWCHAR* procedure,
                                     SQLSMALLINT procedureLength, SQLWCHAR* column, SQLSMALLINT columnLength);
  virtual SQLRETURN Tables(SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                           SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength, SQLWCHAR* tableType,
                           SQLSMALLINT tableTypeLength);
  virtual SQLRETURN Columns(SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                            SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength, SQLWCHAR* column,
                            SQLSMALLINT columnLength);
  virtual SQLRETURN PrimaryKeys(SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                                SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength);
  virtual SQLRETURN ForeignKeys(SQLHSTMT statement, SQLWCHAR* pkCatalog, SQLSMALLINT pkCatalogLength,
                                SQLWCHAR* pkSchema, SQLSMALLINT pkSchemaLength, SQLWCHAR* pkTable,
                                SQLSMALLINT pkTableLength, SQLWCHAR* fkCatalog, SQLSMALLINT fkCatalogLength,
                                SQLWCHAR* fkSchema, SQLSMALLINT fkSchemaLength, SQLWCHAR* fkTable,
                                SQLSMALLINT fkTableLength);
  virtual SQLRETURN Statistics(SQLHSTMT statement, SQLWCHAR* catalog, SQLSMALLINT catalogLength, SQLWCHAR* schema,
                               SQLSMALLINT schemaLength, SQLWCHAR* table, SQLSMALLINT tableLength,
                               SQLUSMALLINT unique, SQLUSMALLINT accuracy);

  // Statements and result sets.
  virtual SQLRETURN ExecDirect(SQLHSTMT statement, SQLWCHAR* text, SQLINTEGER length);
  virtual SQLRETURN Execute(SQLHSTMT statement);
  virtual SQLRETURN Prepare(SQLHSTMT statement, SQLWCHAR* text, SQLINTEGER length);
  virtual SQLRETURN DescribeCol(SQLHSTMT statement, SQLUSMALLINT column, SQLWCHAR* name, SQLSMALLINT capacity,
                                SQLSMALLINT* nameLength, SQLSMALLINT* dataType, SQLULEN* columnSize,
                                SQLSMALLINT* decimals, SQLSMALLINT* nullable);
  virtual SQLRETURN ColAttributes(SQLHSTMT statement, SQLUSMALLINT column, SQLUSMALLINT field, SQLPOINTER text,
                                  SQLSMALLINT capacity, SQLSMALLINT* length, SQLLEN* number);
  virtual SQLRETURN BindCol(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                            SQLLEN capacity, SQLLEN* indicator);
  virtual SQLRETURN BindParameter(SQLHSTMT statement, SQLUSMALLINT parameter, SQLSMALLINT ioType, SQLSMALLINT cType,
                                  SQLSMALLINT sqlType, SQLULEN columnSize, SQLSMALLINT decimals, SQLPOINTER value,
                                  SQLLEN capacity, SQLLEN* indicator);
  virtual SQLRETURN GetData(SQLHSTMT statement, SQLUSMALLINT column, SQLSMALLINT cType, SQLPOINTER buffer,
                            SQLLEN capacity, SQLLEN* indicator);
  virtual SQLRETURN NumResultCols(SQLHSTMT statement, SQLSMALLINT* count);
  virtual SQLRETURN RowCount(SQLHSTMT statement, SQLLEN* count);
  virtual SQLRETURN GetCursorName(SQLHSTMT statement, SQLWCHAR* name, SQLSMALLINT capacity, SQLSMALLINT* length);
  virtual SQLRETURN SetPos(SQLHSTMT statement, SQLSETPOSIROW row, SQLUSMALLINT operation, SQLUSMALLINT lock);
  virtual SQLRETURN Fetch(SQLHSTMT statement);
  virtual SQLRETURN ExtendedFetch(SQLHSTMT statement, SQLUSMALLINT orientation, SQLLEN offset, SQLULEN* rowCount,
                                  SQLUSMALLINT* rowStatus);
  virtual SQLRETURN MoreResults(SQLHSTMT statement);

 private:
  bool Unicode() const;
  SQLHENV Env() const;
  SQLHDBC Dbc() const;
  // Steps 4 and 5 of the call protocol: records the diagnostic of a call that
  // did not return SQL_SUCCESS and passes the code on.
  SQLRETURN Finish(SQLRETURN rc, int kind, SQLHSTMT statement);
  SQLRETURN AllocEnvironmentOdbc3(SQLHANDLE* output);
  bool NotSupportedByDriver(SQLSMALLINT type, SQLHANDLE handle);
  SQLRETURN ErrorOnHandles(SQLHENV env, SQLHDBC dbc, SQLHSTMT statement, SQLWCHAR* state, SQLINTEGER* nativeError,
                           SQLWCHAR* message, SQLSMALLINT capacity, SQLSMALLINT* length, bool* ran);
  SQLRETURN DiagRecOnHandle(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT record, SQLWCHAR* state,
                            SQLINTEGER* nativeError, SQLWCHAR* message, SQLSMALLINT capacity, SQLSMALLINT* length,
                            bool* ran);

 public:
  // Entry points, null when the library does not export the name.
#define MV_ODBC_PLAIN_FIELD(name) decltype(&::name) m_##name = nullptr;
#define MV_ODBC_TEXT_FIELD(name) \
  decltype(&::name) m_##name = nullptr; \
  decltype(&::name) m_##name##A = nullptr; \
  decltype(&::name##W) m_##name##W = nullptr;
  MV_ODBC_PLAIN_FUNCTIONS(MV_ODBC_PLAIN_FIELD)
  MV_ODBC_TEXT_FUNCTIONS(MV_ODBC_TEXT_FIELD)
#undef MV_ODBC_PLAIN_FIELD
#undef MV_ODBC_TEXT_FIELD
};
