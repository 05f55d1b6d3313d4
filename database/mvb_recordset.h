// Recordsets: a statement's result set with one field per column, moved
// through with the driver's scrolling fetch, and edited by INSERT, UPDATE and
// DELETE statements of their own that name the row by its key (or by all
// searchable columns) with the values as they were fetched.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sqlext.h>

#include "database/mvb_base.h"
#include "database/mvb_columns.h"

class CMVBBaseConnect;
class CMVBTableDef;

class CMVBField : public CMVBBase {
 public:
  CMVBField(CMVBBase* recordset, std::u16string name) : CMVBBase(recordset, std::move(name)) {}

  const CMVBValue& GetValue() const { return m_value; }
  // Writes a value for the next UPDATE; false for a read-only field.
  bool SetValue(CMVBValue value);
  const CMVBValue& GetFetchedValue() const { return m_fetched; }
  bool IsChanged() const { return !(m_value == m_fetched); }
  std::u16string GetAsString() const { return m_value.ToText(); }

  std::int16_t sqlType = 0;
  std::uint64_t size = 0;
  std::int16_t decimals = 0;
  bool nullable = true;
  bool readOnly = false;
  bool searchable = true;

 private:
  friend class CMVBRecordset;
  CMVBValue m_value;     // as the script left it
  CMVBValue m_fetched;   // as the driver returned it
};

class CMVBRecordset : public CMVBBase {
 public:
  CMVBRecordset(CMVBBaseConnect* connection, std::u16string name, std::u16string source, int cursorType);
  ~CMVBRecordset() override;

  // Executes the source (a table name or SQL text) and stands on the first
  // row; 0 or a layer code.
  int Open();
  void Close();
  bool IsOpen() const { return m_statement != nullptr; }
  const std::u16string& GetSource() const { return m_source; }

  // Moves run UPDATE first; false when the move is not possible or ran past an end.
  bool MoveFirst();
  bool MoveLast();
  bool MoveNext();
  bool MovePrevious();
  bool Move(SQLLEN rows, SQLLEN start);
  bool IsBOF() const { return m_bof; }
  bool IsEOF() const { return m_eof; }
  bool IsReadOnly() const { return (m_flags & kReadOnly) != 0; }
  // Rows reported by the driver for the source (-1 unknown), and by the last edit.
  SQLLEN GetRecordCount() const { return m_rowCount; }
  SQLLEN GetRowsAffected() const { return m_rowsAffected; }

  int GetFieldCount() const { return static_cast<int>(m_fields.size()); }
  CMVBField* GetField(int index);
  CMVBField* FindField(const std::u16string& name);

  // ADDNEW starts a new row: the fields are emptied and the next UPDATE (or
  // move) inserts it. UPDATE writes the changed fields of the current row.
  // DELETE removes the current row and moves on. Failing statements raise
  // the layer's error; unmet conditions answer false.
  bool AddNew();
  bool Update();
  bool Delete();

  // The table named by the source: after FROM, or the whole source; none
  // when several tables are listed.
  std::optional<std::u16string> GetFromTable() const;

 private:
  bool BuildFields();
  bool ScrollFetch(SQLUSMALLINT orientation, SQLLEN offset);
  void LoadRow();
  bool Scrollable() const { return m_cursorType != SQL_CURSOR_FORWARD_ONLY; }
  std::uint32_t FetchMask() const;
  CMVBTableDef* TableDefOf(const std::u16string& table) const;
  // " WHERE"-less condition naming the current row, with its parameters.
  std::u16string RowCondition(const std::u16string& table, std::vector<CMVBValue>& parameters);
  int RunEdit(const std::u16string& sql, const std::vector<CMVBValue>& parameters);

  std::u16string m_source;
  int m_cursorType;
  SQLHSTMT m_statement = nullptr;
  ColumnBuffers m_buffers;
  std::vector<std::unique_ptr<CMVBField>> m_fields;
  SQLUSMALLINT m_rowStatus = 0;   // written by the driver at each scrolling fetch
  bool m_scrollAvailable = false; // SQLExtendedFetch offered by the driver
  bool m_bof = true;
  bool m_eof = true;
  bool m_adding = false;          // ADDNEW waits for its UPDATE
  SQLLEN m_rowCount = -1;
  SQLLEN m_rowsAffected = -1;
};
