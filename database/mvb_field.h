// Fields: the columns of table definitions, indexes and relations, which
// describe a column and carry no value, and the columns of an open
// recordset, which hold the value of the current row as the script left it
// and as it was fetched, and are bound to the recordset's statement.
#pragma once

#include <cstdint>
#include <string>

#include <sql.h>

#include "database/mvb_base.h"

class ColumnBuffers;

class CMVBField : public CMVBBase {
 public:
  CMVBField(CMVBBase* parent, std::u16string name, std::int16_t type = 0, std::int32_t size = 0,
            std::int16_t scale = 0);

  int GetKind() const override { return CMVBCollection::kField; }
  int CreateInDatabase() override;
  void DropFromDatabase() override;

  std::int16_t GetType() const { return GetProperty(u"Type").ToInteger(); }
  std::int32_t GetSize() const { return GetProperty(u"Size").ToLong(); }
  std::int16_t GetScale() const { return GetProperty(u"Scale").ToInteger(); }
  bool IsRequired() const { return GetProperty(u"Required").ToBoolean(); }
  std::u16string GetForeignName() const { return GetProperty(u"ForeignName").ToText(); }
  std::u16string GetSourceField() const { return GetProperty(u"SourceField").ToText(); }
  // Source table and field: the qualified table and the quoted column.
  void SetSource(const std::u16string& table, const std::u16string& column);

  // The value members; a field that is no recordset column has no value
  // (error 10).
  virtual void SetAsString(const std::u16string& value);
  virtual std::u16string GetAsString();
  virtual void SetAsLong(std::int32_t value);
  virtual std::int32_t GetAsLong();
  virtual void SetAsDouble(double value);
  virtual double GetAsDouble();
  virtual void SetAsBoolean(bool value);
  virtual bool GetAsBoolean();
  virtual bool GetMoreData();

  // The column as CREATE TABLE and ALTER TABLE ... ADD write it; raises
  // error 12 for a type the data source has no name for.
  std::u16string GetColumnDefinition();
};

class CMVBFieldRecset : public CMVBField {
 public:
  CMVBFieldRecset(CMVBBase* recordset, std::u16string name, std::int16_t type = 0, std::int32_t size = 0,
                  std::int16_t scale = 0);

  void SetAsString(const std::u16string& value) override;
  std::u16string GetAsString() override;
  void SetAsLong(std::int32_t value) override;
  std::int32_t GetAsLong() override;
  void SetAsDouble(double value) override;
  double GetAsDouble() override;
  void SetAsBoolean(bool value) override;
  bool GetAsBoolean() override;
  bool GetMoreData() override;

  // Steps of building and fetching the recordset's columns (0-based).
  bool Describe(SQLHSTMT statement, int column);
  bool Bind(SQLHSTMT statement, int column, ColumnBuffers& buffers, bool longData);
  // An unbound (long) column is read one buffer at a time: a row move reads
  // the first piece, each GETMOREDATA the next (`nextPiece`) while HasMoreData.
  bool Fetch(SQLHSTMT statement, int column, ColumnBuffers& buffers, bool nextPiece = false);
  bool HasMoreData() const { return m_moreData; }

  const CMVBValue& GetValue() const { return m_value; }
  const CMVBValue& GetFetchedValue() const { return m_fetched; }
  bool IsChanged() const { return !(m_value == m_fetched); }
  // What the edits of the recordset do with the values.
  void ClearValues() { m_value.Clear(); m_fetched.Clear(); }
  void AcceptValue() { m_fetched = m_value; }
  void RevertValue() { m_value = m_fetched; }
  // A value read by a client that fills no column buffers.
  void SetFetchedValue(CMVBValue value) {
    m_fetched = value;
    m_value = std::move(value);
  }

 private:
  // Raises the error of a value access without connection or current row.
  void CheckAccess(bool writing);
  void Store(CMVBValue value);

  std::int16_t m_sqlType = 0;
  CMVBValue m_value;     // as the script left it
  CMVBValue m_fetched;   // as the driver returned it
  bool m_moreData = false;     // the driver holds more of an unbound column's value
  std::string m_partialChar;  // the start of a multi-byte character cut at a piece's end
};
