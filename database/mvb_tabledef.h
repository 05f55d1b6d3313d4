// Table definitions as the driver's catalogue describes them: columns,
// primary key, indexes and the foreign keys that refer to other tables.
#pragma once

#include <string>
#include <vector>

#include "database/mvb_base.h"

class CMVBDatabase;

struct MVBColumnInfo {
  std::u16string name;
  std::int16_t sqlType = 0;
  std::u16string typeName;
  std::int32_t size = 0;
  std::int16_t decimals = 0;
  bool nullable = true;
};

struct MVBIndexInfo {
  std::u16string name;
  bool unique = false;
  bool primary = false;
  std::vector<std::u16string> columns;   // in key order
};

// A foreign key of this table: its columns refer to `primaryTable`.
struct MVBRelationInfo {
  std::u16string name;
  std::u16string primaryTable;
  std::vector<std::u16string> primaryColumns;
  std::vector<std::u16string> foreignColumns;
};

class CMVBTableDef : public CMVBBase {
 public:
  CMVBTableDef(CMVBDatabase* database, std::u16string name);

  // Reads columns, keys, indexes and foreign keys; 0 or a layer code.
  int Refresh();
  bool IsRefreshed() const { return m_refreshed; }
  const std::vector<MVBColumnInfo>& Fields();
  const std::vector<MVBIndexInfo>& Indexes();
  const std::vector<MVBRelationInfo>& ForeignKeys();
  // The primary key, else the first unique index; null when there is neither.
  const MVBIndexInfo* FindUniqueIndex();
  // CREATEFIELD on a definition not yet created: a column with a script
  // data type (mvdb*), size and scale.
  void CreateField(std::u16string name, std::int16_t dataType, std::int32_t size = 0, std::int16_t scale = 0);
  // A primary key over columns of the new table.
  void SetPrimaryKey(std::vector<std::u16string> columns);
  // Runs CREATE TABLE for the fields created so far; 0 or a layer code.
  int CreateTable();
  // The SELECT text of a recordset opened on the table.
  std::u16string SelectText();

 private:
  void EnsureRefreshed();

  struct NewField {
    std::u16string name;
    std::int16_t dataType;
    std::int32_t size;
    std::int16_t scale;
  };
  std::vector<NewField> m_newFields;
  std::vector<std::u16string> m_newKey;
  bool m_refreshed = false;
  std::vector<MVBColumnInfo> m_fields;
  std::vector<MVBIndexInfo> m_indexes;
  std::vector<MVBRelationInfo> m_foreignKeys;
};
