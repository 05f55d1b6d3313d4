// Indexes of a table definition (primary keys, unique and plain indexes,
// foreign keys) and relations between two tables of a database, each with
// the statements that add it to the database and drop it.
#pragma once

#include <string>

#include "database/mvb_base.h"

class CMVBField;
class CMVBTableDef;
class CMVBDatabase;

class CMVBIndex : public CMVBBase {
 public:
  CMVBIndex(CMVBTableDef* table, std::u16string name);
  ~CMVBIndex() override;

  int GetKind() const override { return CMVBCollection::kIndex; }
  int CreateInDatabase() override;
  void DropFromDatabase() override;

  bool IsPrimary() const { return GetProperty(u"Primary").ToBoolean(); }
  bool IsUnique() const { return GetProperty(u"Unique").ToBoolean(); }
  bool IsForeign() const { return GetProperty(u"Foreign").ToBoolean(); }
  void SetPrimary(bool on) { SetProperty(u"Primary", CMVBValue::Boolean(on)); }
  void SetUnique(bool on) { SetProperty(u"Unique", CMVBValue::Boolean(on)); }
  void SetForeign(bool on) { SetProperty(u"Foreign", CMVBValue::Boolean(on)); }
  void SetQualifier(std::u16string qualifier) { m_qualifier = std::move(qualifier); }

  // CREATEFIELD: error 25 when the table has no member field of that name.
  CMVBField* CreateField(const std::u16string& name);
  CMVBCollection& Fields() { return *m_fields; }
  // The table that holds the index (the owner of its collection).
  CMVBTableDef* GetTable() const;

  // The statements; 0 or a layer code.
  int AddPrimaryKey();
  int DropConstraint();
  int CreateIndexStatement();
  int DropIndex();
  // The key as a table constraint of CREATE TABLE.
  std::u16string ConstraintDefinition();
  void RebuildWithoutField();

 protected:
  std::vector<CMVBCollection*> ChildCollections() override { return {m_fields.get()}; }

 private:
  std::u16string ColumnList(const std::u16string& separator);

  std::u16string m_qualifier;
  std::unique_ptr<CMVBCollection> m_fields;
};

class CMVBRelation : public CMVBBase {
 public:
  CMVBRelation(CMVBDatabase* database, std::u16string name, std::u16string table, std::u16string foreignTable);
  ~CMVBRelation() override;

  int GetKind() const override { return CMVBCollection::kRelation; }
  int CreateInDatabase() override;
  void DropFromDatabase() override { DropForeignKey(); }

  std::u16string GetTable() const { return GetProperty(u"Table").ToText(); }
  std::u16string GetForeignTable() const { return GetProperty(u"ForeignTable").ToText(); }
  CMVBField* CreateField(const std::u16string& name);
  CMVBCollection& Fields() { return *m_fields; }

  int AddForeignKey();
  void DropForeignKey();
  // The key as a table constraint of the foreign table's CREATE TABLE.
  std::u16string ConstraintDefinition();
  void RebuildWithoutField();

 protected:
  std::vector<CMVBCollection*> ChildCollections() override { return {m_fields.get()}; }

 private:
  std::unique_ptr<CMVBCollection> m_fields;
};
