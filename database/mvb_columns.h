// The bound result columns of one statement: a buffer per column that the
// driver fills at each fetch, with its C type and length-or-indicator word.
#pragma once

#include <memory>
#include <vector>

#include <sql.h>

#include "database/mvb_value.h"

class CMVBBase;

class ColumnBuffers {
 public:
  struct Column {
    std::unique_ptr<unsigned char[]> buffer;  // null for a column that is not bound
    SQLSMALLINT cType = 0;
    SQLSMALLINT sqlType = 0;
    SQLLEN indicator = 0;   // written by the driver at each fetch
    SQLLEN size = 0;        // bytes; 0 for an unbound column
  };

  // Releases an older set and makes `count` empty columns. The set never
  // grows afterwards: the driver keeps the addresses it was given.
  void Make(SQLSMALLINT count);
  void Release() { m_columns.clear(); }
  // Zeroes every buffer before a fetch.
  void Clear();
  SQLSMALLINT Count() const { return static_cast<SQLSMALLINT>(m_columns.size()); }
  Column& At(SQLSMALLINT i) { return m_columns[static_cast<size_t>(i)]; }
  const Column& At(SQLSMALLINT i) const { return m_columns[static_cast<size_t>(i)]; }

  // The fetched value of column i: empty for SQL NULL or an unbound column;
  // numbers by their C type, characters as text (narrow data is UTF-8).
  CMVBValue Value(SQLSMALLINT i) const;
  // Writes a value into column i for the driver to read (a positioned
  // update); false when the column is unbound or the value does not fit.
  bool Store(SQLSMALLINT i, const CMVBValue& value);

 private:
  std::vector<Column> m_columns;
};
