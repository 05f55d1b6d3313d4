// Query definitions (stored procedures of the data source) and their
// parameters: called with bound parameters by the recordsets that name them,
// created with CREATE PROC and dropped with DROP PROC.
#pragma once

#include <string>

#include "database/mvb_tabledef.h"

class CMVBParameter;

class CMVBQueryDef : public CMVBBaseDef {
 public:
  CMVBQueryDef(CMVBBase* parent, std::u16string name, std::u16string sql);
  ~CMVBQueryDef() override;

  int GetKind() const override { return CMVBCollection::kQueryDef; }
  int CreateInDatabase() override { return CreateProcedure(); }
  void DropFromDatabase() override { (void)DropProcedure(); }
  int BindParameters(SQLHSTMT statement) override;
  void AfterExecute(SQLHSTMT statement, SQLRETURN rc) override;
  std::u16string GetSQL() override { return GetCallText(); }

  std::u16string GetSqlProperty() const { return GetProperty(u"SQL").ToText(); }
  // CREATEPARAMETER: a pending parameter.
  CMVBParameter* CreateParameter(std::u16string name, std::int16_t direction, std::int16_t type, std::int32_t size,
                                 std::int16_t scale);
  CMVBCollection& Parameters() { return *m_parameters; }
  // CLOSE: always error 22.
  [[noreturn]] void CloseFromScript();

  // "{CALL name(?, ...)}", empty for parameters that cannot be called.
  std::u16string GetCallText();
  // Executes the call on a recordset's statement; 0 or a layer code.
  int ExecuteOn(SQLHSTMT statement);
  int CreateProcedure();
  int DropProcedure();
  int ReadParameters();

 protected:
  std::vector<CMVBCollection*> ChildCollections() override { return {m_parameters.get()}; }

 private:
  int BindAllParameters(SQLHSTMT statement);
  // Whether the data source has no procedures, so the statement is kept here.
  bool IsLocal();

  bool m_parametersPending = false;
  std::unique_ptr<CMVBCollection> m_parameters;
};

class CMVBParameter : public CMVBBase {
 public:
  // Directions: 1 input, 2 input and output, 3 result column, 4 output, 5 return value.
  CMVBParameter(CMVBQueryDef* queryDef, std::u16string name, std::int16_t direction, std::int16_t type,
                std::int32_t size, std::int16_t scale);

  int GetKind() const override { return CMVBCollection::kParameter; }
  std::int16_t GetDirection() const { return GetProperty(u"Description").ToInteger(); }
  std::int16_t GetType() const { return GetProperty(u"Type").ToInteger(); }
  std::int32_t GetSize() const { return GetProperty(u"Size").ToLong(); }
  const CMVBValue& GetValue() const { return m_value; }
  void SetValue(CMVBValue value) { m_value = std::move(value); }

  // Binds the parameter as marker i + 1 of the statement.
  bool Bind(SQLHSTMT statement, int position);
  // After the statement ran: an output's value as the driver left it.
  void TakeOutput();

 private:
  CMVBValue m_value;
  // Storage the driver reads and writes until the statement has run.
  int m_bound = 0;   // 1 integer, 2 real, 3 text
  std::string m_narrow;
  std::int64_t m_integer = 0;
  double m_real = 0;
  SQLLEN m_indicator = 0;
};
