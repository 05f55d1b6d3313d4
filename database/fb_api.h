// The second client binding: the FrontBase C client library, loaded at run
// time from the file the engine's DriverManager names and bound by the
// exported names of its published interface. The layer passes and takes
// 8-bit text in the system code page; objects of the client (connections,
// meta data, property lists) are opaque.
#pragma once

#include <string>

#include "database/odbc_api.h"

// The entry points of the client, in binding order.
#define MV_FB_FUNCTIONS(X)                                                                                     \
  X(fbcInitialize) X(fbcdcConnectToDatabase) X(fbcdcConnectToDatabaseOnThisHost)                              \
  X(fbcdcConnectToDatabaseUsingPort) X(fbcdcClassErrorMessage) X(fbcdcSetDatabasePassword) X(fbcdcConnected)  \
  X(fbcdcDatabaseName) X(fbcdcHostName) X(fbcdcStopDatabase) X(fbcdcClose) X(fbcdcRelease)                     \
  X(fbcdcCreateSession) X(fbcdcSetSessionUser) X(fbcdcSetSessionID) X(fbcdcSessionID)                         \
  X(fbcdcSetPasswordForUser) X(fbcdcSetRollbackAfterError) X(fbcdcDisconnect) X(fbcdcDisconnectAll)           \
  X(fbcdcDisconnectDefault) X(fbcdcDisconnectCurrent) X(fbcdcSetConnection) X(fbcdcSetConnectionToDefault)    \
  X(fbcdcExecuteDirectSQL) X(fbcdcExecuteDirectSQLWithLength) X(fbcdcExecuteDirectSQLWithFetch) X(fbcdcFetch) \
  X(fbcdcCancelFetch) X(fbcdcWriteBLOB) X(fbcdcReadBLOB) X(fbcdcWriteCLOB) X(fbcdcWriteCLOBWithLength)         \
  X(fbcdcReadCLOB) X(fbcdcWriteCHARACTER) X(fbcdcSendFile) X(fbcdcErrorMetaData) X(fbcdcErrorMessage)         \
  X(fbcdcCommit) X(fbcdcRollback) X(fbcdcStopAgent) X(fbcdcStopAgentsBusyCondition)                           \
  X(fbcdcInputCharacterSet) X(fbcdcSetInputCharacterSet) X(fbcdcOutputCharacterSet)                           \
  X(fbcdcSetOutputCharacterSet) X(newWhiskeyListEntry) X(updateWhiskeyListEntry) X(dropWhiskeyListEntry)      \
  X(fbcdcTransactionVersion) X(fbcdcSetTransactionVersion) X(fbcdcSetSessionDefaultsFromReplicator)           \
  X(fbcplParse) X(fbcplIsDictionary) X(fbcplIsArray) X(fbcplIsString) X(fbcplCount) X(fbcplKeyAtIndex)        \
  X(fbcplValueForKey) X(fbcplValueAtIndex) X(fbcplString) X(fbcplDump) X(fbcplRelease)                        \
  X(fbcmdMetaDataFromResultString) X(fbcmdCatalogName) X(fbcmdMessage) X(fbcmdExecutionTime)                  \
  X(fbcmdFetchHandle) X(fbcmdStatementHandle) X(fbcmdStatementType) X(fbcmdErrorClass) X(fbcmdBlobHandle)     \
  X(fbcmdErrorsFound) X(fbcmdWarningsFound) X(fbcmdRowCount) X(fbcmdRowIndex) X(fbcmdColumnCount)             \
  X(fbcmdErrorCount) X(fbcmdPlanInfo) X(fbcmdBatchSize) X(fbcmdUniqueKey) X(fbcmdTransactionVersion)          \
  X(fbcmdTakeFetchMetaDataFrom) X(fbcmdDescription) X(fbcmdHasMetaDataArray) X(fbcmdMetaDataArrayCount)       \
  X(fbcmdRelease) X(fbcmdSetMetaDataArray) X(fbcmdDatabaseConnection) X(fbcmdColumnMetaDataAtIndex)           \
  X(fbcmdDatatypeMetaDataAtIndex) X(fbcmdMetaDataAtIndex) X(fbcemdAllErrorMessages) X(fbcemdErrorCount)       \
  X(fbcemdErrorCodeAtIndex) X(fbcemdErrorMessageAtIndex) X(fbcemdErrorKindAtIndex) X(fbcemdRelease)           \
  X(fbcemdMetaDataFromString) X(fbcrhInitWith) X(fbcrhInitWithSkipFormatting) X(fbcrhInitWithOptions)         \
  X(fbcrhAddBatch) X(fbcrhRowCount) X(fbcrhColumnCount) X(fbcrhFirstRow) X(fbcrhNextRow) X(fbcrhRowAtIndex)   \
  X(fbcrhConvertToOutputCharSet) X(fbcrhRelease) X(fbccmdSchemaName) X(fbccmdTableName) X(fbccmdColumnName)   \
  X(fbccmdLabelName) X(fbccmdIsNullable) X(fbccmdDatatype) X(fbccmdMetaDataWithComponents) X(fbccmdRelease)   \
  X(fbcdmdDatatypeCode) X(fbcdmdLength) X(fbcdmdPrecision) X(fbcdmdScale) X(fbcdmdDatatypeString)             \
  X(fbcdmdFrom) X(fbcdmdTo) X(fbcdmdMetaDataWithComponents) X(fbcdmdRelease)

class CMVBFbApi : public CMVBBaseApi {
 public:
  // Opaque objects of the client.
  using Connection = void*;
  using MetaData = void*;
  using PropertyList = void*;

  explicit CMVBFbApi(CMVBEngine* engine) : CMVBBaseApi(engine) {}

  int Load() override;
  CMVBFbApi* AsFbApi() override { return this; }

  // The names bound, in order; `count` receives their number.
  static const char* const* EntryPointNames(int* count);

  // The calls of the layer. Each answers as the client does, or as a failure
  // (null, or an error count of 1) when the library lacks the entry point.
  Connection ConnectToDatabase(const std::u16string& database, const std::u16string& host,
                               const std::u16string& password);
  MetaData CreateSession(Connection connection, const std::u16string& user, const std::u16string& password);
  void CloseAndRelease(Connection connection);
  MetaData ExecuteDirect(Connection connection, const std::u16string& sql);
  int ErrorCount(MetaData metaData);
  void Release(MetaData metaData);
  // Runs a statement and then "commit;"; 0 or 2 (FrontBase error).
  int ExecuteAndCommit(Connection connection, const std::u16string& sql);
  // The message of a meta data object parsed as a property list; null when
  // there is none. Free it with ReleaseList.
  PropertyList ParseMessage(MetaData metaData);
  void ReleaseList(PropertyList list);
  int Count(PropertyList list);
  // Keys and strings compared and converted as 8-bit text.
  std::string KeyAt(PropertyList list, int index);
  PropertyList ValueForKey(PropertyList list, const char* key);
  PropertyList ValueAt(PropertyList list, int index);
  std::u16string StringOf(PropertyList list);

  // Result rows. A result's fetch handle gives batches of rows; a row
  // handler over a batch owns it and answers one pointer per column for each
  // row, null for NULL, pointing at a 32-bit integer, a double or 8-bit text
  // as the column's data type says (see FbColumnKind).
  using RowHandler = void*;
  // Fetches up to `rows` further rows of a result; null when the client
  // cannot fetch.
  RowHandler FetchRows(Connection connection, MetaData result, int rows);
  int RowCount(RowHandler rows);
  int ColumnCount(RowHandler rows);
  // The column count of a result when no row was fetched.
  int ResultColumnCount(MetaData result);
  void* const* RowAt(RowHandler rows, int index);
  void ReleaseRows(RowHandler rows);
  struct ColumnInfo {
    std::u16string name;      // the label, else the column name
    std::string typeName;     // the data type's text, as the client writes it
    int length = 0;
    int scale = 0;
  };
  // The description of a result column (0-based); false when the client
  // gives none.
  bool DescribeColumn(MetaData result, int index, ColumnInfo& info);

  // Entry points, null when the library does not export the name.
#define MV_FB_FIELD(name) void* m_##name = nullptr;
  MV_FB_FUNCTIONS(MV_FB_FIELD)
#undef MV_FB_FIELD
};

// 8-bit text of the system code page, both ways.
std::string FbNarrow(const std::u16string& text);
std::u16string FbWiden(const char* text);

// How a result column's values arrive, from its data type text.
enum class FbColumnKind { kInteger, kDouble, kText, kUnread };
FbColumnKind FbColumnKindOf(const std::string& typeName);
