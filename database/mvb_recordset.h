// Recordsets: a statement's result with one field per column, moved through
// with the driver's scrolling fetch, and edited by statements of their own
// that name the row by a positioned clause on the cursor when the driver
// offers one, else by its unique key or all searchable columns.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sqlext.h>

#include "database/mvb_base.h"
#include "database/mvb_columns.h"
#include "database/mvb_field.h"

class CMVBBaseConnect;
class CMVBTableDef;
class CMVBIndex;

class CMVBRecordset : public CMVBBase {
 public:
  CMVBRecordset(CMVBBaseConnect* connection, std::u16string name, std::u16string source, int cursorType);
  ~CMVBRecordset() override;

  int GetKind() const override { return CMVBCollection::kRecordset; }
  void DropFromDatabase() override { Close(); }

  // Executes the source (SQL text, or the name of a query or table
  // definition) and stands on the first row; 0 or a layer code.
  int Open();
  // Writes a pending edit, then releases the statement and the fields.
  void Close();
  // CLOSE: error 18 when not open; the recordset leaves RECORDSETS for its
  // pending list.
  void CloseFromScript();
  bool IsOpen() const { return m_statement != nullptr || m_fbResult != nullptr; }
  const std::u16string& GetSource() const { return m_source; }
  // The text the source stands for, without executing it.
  std::u16string GetSqlText();

  // Moves run UPDATE first; false when the move is not possible or ran past an end.
  bool MoveFirst();
  bool MoveLast();
  bool MoveNext();
  bool MovePrevious();
  bool Move(SQLLEN rows, SQLLEN start);
  bool CanMove(int direction);
  bool MoreResults();
  bool IsBOF() const { return m_bof; }
  bool IsEOF() const { return m_eof; }
  bool IsReadOnly() const { return HasFlag(kReadOnly); }
  // GETROWS: asks the driver once per result (-1 unknown).
  SQLLEN GetRowCount();
  SQLLEN GetRowsAffected() const { return m_rowsAffected; }

  CMVBCollection& Fields() { return *m_fields; }
  int GetFieldCount() const { return m_fields->GetCount(); }
  CMVBFieldRecset* GetField(int index) const { return m_fields->At<CMVBFieldRecset>(index); }
  CMVBFieldRecset* FindField(std::u16string_view name) const {
    return static_cast<CMVBFieldRecset*>(m_fields->GetByName(name));
  }
  // GETMOREDATA of a field: the next piece of an unbound column.
  bool GetMoreData(CMVBFieldRecset& field);

  // ADDNEW starts a new row: the fields are emptied and the next UPDATE (or
  // move, or close) inserts it. UPDATE writes the changed fields of the
  // current row. DELETE removes the current row and moves on. Failing
  // statements raise the layer's error; unmet conditions answer false.
  bool AddNew();
  bool Update();
  bool Delete();

  // The table named by the source: after "FROM", or the whole source; none
  // when several tables are listed.
  std::optional<std::u16string> GetFromTable() const;

 protected:
  std::vector<CMVBCollection*> ChildCollections() override { return {m_fields.get()}; }

 private:
  void CloseStatement();
  int OpenOdbc();
  int OpenFrontBase();
  // The FrontBase client's rows: read forward only, in batches, into
  // read-only fields; no editing on that binding.
  bool BuildFrontBaseFields();
  bool FrontBaseMoveNext();
  void LoadFrontBaseRow();
  void CloseFrontBase();
  bool ExecuteSource();
  bool BuildFields();
  bool ScrollFetch(SQLUSMALLINT orientation, SQLLEN offset);
  void FetchColumns();
  bool Scrollable() const { return m_cursorType != SQL_CURSOR_FORWARD_ONLY; }
  std::uint32_t FetchMask();
  bool ExtendedFetchAvailable();
  // The named properties BOF and EOF follow the flags kept here for speed.
  void SetBOF(bool on) {
    if (on != m_bof) SetProperty(u"BOF", CMVBValue::Boolean(m_bof = on));
  }
  void SetEOF(bool on) {
    if (on != m_eof) SetProperty(u"EOF", CMVBValue::Boolean(m_eof = on));
  }
  bool IsTableOfDatabase(const std::u16string& table) const;
  CMVBTableDef* RowTableDef() const;
  // The condition naming the current row, with its parameters.
  std::u16string GetRowCondition(std::vector<CMVBValue>& parameters);
  std::u16string GetIndexCondition(CMVBIndex& index, std::vector<CMVBValue>& parameters);
  std::u16string GetFieldsCondition(CMVBTableDef* table, std::vector<CMVBValue>& parameters);
  std::optional<std::u16string> CursorName();
  bool SetPosUpdate();
  bool ConnectedForEdit();

  std::u16string m_source;
  int m_cursorType;
  SQLHSTMT m_statement = nullptr;
  void* m_fbResult = nullptr;  // the client's result while open on FrontBase
  void* m_fbRows = nullptr;    // the fetched batch that holds the current row
  int m_fbRow = 0;             // the current row within that batch
  ColumnBuffers m_buffers;
  std::unique_ptr<CMVBCollection> m_fields;
  SQLUSMALLINT m_rowStatus = 0;   // written by the driver at each scrolling fetch
  int m_extendedFetch = -1;       // SQLExtendedFetch offered by the driver; -1 not asked yet
  bool m_adding = false;          // ADDNEW waits for its UPDATE
  bool m_bof = true;
  bool m_eof = true;
  SQLLEN m_rowCount = -1;
  SQLLEN m_rowsAffected = -1;
};
