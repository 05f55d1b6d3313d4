// Table definitions: a table of a database with its columns and indexes,
// read from the catalogue on first use, and the data-definition statements
// that carry scripted changes into the database.
#pragma once

#include <string>
#include <vector>

#include "database/mvb_base.h"

class CMVBDatabase;
class CMVBField;
class CMVBIndex;
class CMVBRecordset;

// The common base of table and query definitions: the catalog and schema
// that qualify the name.
class CMVBBaseDef : public CMVBBase {
 public:
  using CMVBBase::CMVBBase;
  const std::u16string& GetCatalog() const { return m_catalog; }
  const std::u16string& GetSchema() const { return m_schema; }
  void SetCatalog(std::u16string catalog) { m_catalog = std::move(catalog); }
  void SetSchema(std::u16string schema) { m_schema = std::move(schema); }
  // The statement text that opens the definition's rows.
  virtual std::u16string GetSQL() { return {}; }

 private:
  std::u16string m_catalog;
  std::u16string m_schema;
};

class CMVBTableDef : public CMVBBaseDef {
 public:
  CMVBTableDef(CMVBDatabase* database, std::u16string name);
  ~CMVBTableDef() override;

  int GetKind() const override { return CMVBCollection::kTableDef; }
  int CreateInDatabase() override { return CreateTable(); }
  void DropFromDatabase() override { DropTable(); }
  int RefreshCollection(int kind) override;
  std::u16string GetSQL() override { return GetSelectText(); }

  // CREATEFIELD and CREATEINDEX: pending objects of FIELDS and INDEXES.
  CMVBField* CreateField(std::u16string name, std::int16_t type, std::int32_t size = 0, std::int16_t scale = 0);
  CMVBIndex* CreateIndex(std::u16string name);
  // OPENRECORDSET: null when the definition lies in no database.
  CMVBRecordset* OpenRecordset(int options);
  CMVBCollection& Fields() { return *m_fields; }
  CMVBCollection& Indexes() { return *m_indexes; }
  // The first member index whose Unique is true; null when there is none.
  CMVBIndex* FindUniqueIndex() const;
  // Whether the table exists in the data source (it is a member of its
  // database's TABLEDEFS); until then fields and indexes join it without
  // statements and CREATE TABLE makes them.
  bool InDatabase() const;

  // The statements; 0 or a layer code.
  int CreateTable();
  void DropTable();
  int AddColumn(CMVBField& field);
  void DropColumn(CMVBField& field);
  std::u16string GetSelectText();
  // The name qualified for a use (1 data manipulation, 4 table definition, 8 index definition).
  std::u16string Qualified(std::uint32_t use) {
    return QualifyName(GetName(), GetCatalog(), use, GetSchema(), use);
  }

 protected:
  std::vector<CMVBCollection*> ChildCollections() override { return {m_indexes.get(), m_fields.get()}; }

 private:
  int ReadFields();
  int ReadIndexes();
  int ReadFieldsFrontBase();
  int ReadIndexesFrontBase();
  int ReadKeyCatalog(int which);

  std::unique_ptr<CMVBCollection> m_fields;
  std::unique_ptr<CMVBCollection> m_indexes;
};
