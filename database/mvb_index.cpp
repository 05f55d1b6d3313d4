#include "database/mvb_index.h"

#include "database/mvb_connect.h"
#include "database/mvb_field.h"
#include "database/mvb_tabledef.h"
#include "platform/base/utf16.h"

namespace {
// Catalog and schema usage bits of the statements.
constexpr std::uint32_t kUseIndexTable = 4;
constexpr std::uint32_t kUseIndexDefinition = 8;
}  // namespace

CMVBIndex::CMVBIndex(CMVBTableDef* table, std::u16string name)
    : CMVBBase(table, std::move(name)), m_fields(std::make_unique<CMVBCollection>(this, CMVBCollection::kFields)) {
  SetForeign(false);
  SetPrimary(false);
  SetUnique(false);
}

CMVBIndex::~CMVBIndex() { m_fields->Clear(); }

CMVBTableDef* CMVBIndex::GetTable() const {
  CMVBBase* owner = GetParent(true);
  return owner && owner->GetKind() == CMVBCollection::kTableDef ? static_cast<CMVBTableDef*>(owner) : nullptr;
}

CMVBField* CMVBIndex::CreateField(const std::u16string& name) {
  auto* table = static_cast<CMVBTableDef*>(GetParent());
  if (table == nullptr || table->Fields().GetByName(name) == nullptr) {
    RaiseDatabaseErrorText(FormatErrorText(mv::db::kTableDefField, name));
  }
  return AddPending(*m_fields, std::make_unique<CMVBField>(this, name));
}

std::u16string CMVBIndex::ColumnList(const std::u16string& separator) {
  std::u16string list;
  for (int i = 0; i < m_fields->GetCount(); ++i) {
    list += (i ? separator : u"") + QuoteIdentifier(m_fields->GetAt(i)->GetName());
  }
  return list;
}

int CMVBIndex::CreateInDatabase() {
  if (!IsConnected(true)) return mv::db::kNotConnected;
  CMVBTableDef* table = GetTable();
  // A table not yet created makes its keys and indexes with CREATE TABLE.
  if (table != nullptr && !table->InDatabase()) return mv::db::kOk;
  return IsPrimary() ? AddPrimaryKey() : CreateIndexStatement();
}

void CMVBIndex::DropFromDatabase() {
  CMVBTableDef* table = GetTable();
  if (!IsConnected(true) || table == nullptr || !table->InDatabase()) return;
  if (int code = IsPrimary() ? DropConstraint() : DropIndex(); code != mv::db::kOk) RaiseDatabaseError(code);
}

std::u16string CMVBIndex::ConstraintDefinition() {
  const bool nonClustered = GetDriverType() == 0 && GetDriverKind() == 1;
  return u"CONSTRAINT " + QuoteIdentifier(GetName()) + u" PRIMARY KEY " + (nonClustered ? u"NONCLUSTERED " : u"") +
         u"(" + ColumnList(u", ") + u")";
}

int CMVBIndex::AddPrimaryKey() {
  if (m_fields->GetCount() == 0) return mv::db::kNoFields;
  CMVBTableDef* table = GetTable();
  if (!IsConnected(true) || table == nullptr) return mv::db::kNotConnected;
  return ExecuteSql(nullptr, u"ALTER TABLE " + table->Qualified(kUseIndexTable) + u" ADD " + ConstraintDefinition() +
                                 (GetDriverType() == 1 ? u";" : u""));
}

int CMVBIndex::DropConstraint() {
  CMVBTableDef* table = GetTable();
  if (!IsConnected(true) || table == nullptr) return mv::db::kNotConnected;
  return ExecuteSql(nullptr, u"ALTER TABLE " + table->Qualified(kUseIndexTable) + u" DROP " + QuoteIdentifier(GetName()));
}

int CMVBIndex::CreateIndexStatement() {
  CMVBTableDef* table = GetTable();
  if (!IsConnected(true) || table == nullptr) return mv::db::kNotConnected;
  if (m_fields->GetCount() == 0) return mv::db::kNoFields;
  return ExecuteSql(nullptr, u"CREATE " + std::u16string(IsUnique() ? u"UNIQUE " : u"") + u"INDEX " +
                                 QuoteIdentifier(GetName()) + u" ON " + table->Qualified(kUseIndexDefinition) + u" (" +
                                 ColumnList(u", ") + u")");
}

int CMVBIndex::DropIndex() {
  CMVBTableDef* table = GetTable();
  if (!IsConnected(true) || table == nullptr) return mv::db::kNotConnected;
  // Without a qualifier from the catalogue the table names the index on the
  // SQL Server driver; elsewhere a name in front would be read as a schema.
  std::u16string prefix = m_qualifier.empty() ? std::u16string() : QuoteIdentifier(m_qualifier) + u".";
  if (m_qualifier.empty() && GetDriverType() != 0) prefix = table->Qualified(kUseIndexDefinition) + u".";
  if (m_qualifier.empty() && GetDriverType() == 0 && GetDriverKind() == 1) {
    prefix = table->Qualified(kUseIndexDefinition) + u".";
  }
  const std::u16string target = prefix + QuoteIdentifier(GetName());
  return ExecuteSql(nullptr, u"DROP INDEX " + target + (GetDriverType() == 1 ? u";" : u""));
}

void CMVBIndex::RebuildWithoutField() {
  CMVBTableDef* table = GetTable();
  if (!IsConnected(true) || table == nullptr || !table->InDatabase()) return;
  if (IsPrimary()) {
    (void)DropConstraint();
    if (m_fields->GetCount() > 0) (void)AddPrimaryKey();
  } else {
    (void)DropIndex();
    if (m_fields->GetCount() > 0) (void)CreateIndexStatement();
  }
  if (m_fields->GetCount() == 0 && m_collection != nullptr) (void)m_collection->MoveToPending(this);
}

CMVBRelation::CMVBRelation(CMVBDatabase* database, std::u16string name, std::u16string table,
                           std::u16string foreignTable)
    : CMVBBase(database, std::move(name)),
      m_fields(std::make_unique<CMVBCollection>(this, CMVBCollection::kFields)) {
  SetProperty(u"Table", CMVBValue::Text(std::move(table)));
  SetProperty(u"ForeignTable", CMVBValue::Text(std::move(foreignTable)));
}

CMVBRelation::~CMVBRelation() { m_fields->Clear(); }

CMVBField* CMVBRelation::CreateField(const std::u16string& name) {
  return AddPending(*m_fields, std::make_unique<CMVBField>(this, name));
}

int CMVBRelation::CreateInDatabase() {
  if (!IsConnected(true)) return mv::db::kNotConnected;
  // A referencing table still to be created takes the key with CREATE TABLE.
  CMVBBase* database = GetParent();
  if (database != nullptr && database->GetKind() == CMVBCollection::kDatabase) {
    auto* db = static_cast<CMVBDatabase*>(database);
    db->TableDefs().EnsureFilled();
    if (db->FindTableDef(GetForeignTable()) == nullptr) return m_fields->GetCount() > 0 ? mv::db::kOk : mv::db::kNoFields;
  }
  return AddForeignKey();
}

std::u16string CMVBRelation::ConstraintDefinition() {
  std::u16string foreignNames, names;
  for (int i = 0; i < m_fields->GetCount(); ++i) {
    auto* field = m_fields->At<CMVBField>(i);
    foreignNames += (i ? u", " : u"") + QuoteIdentifier(field->GetForeignName());
    names += (i ? u"," : u"") + QuoteIdentifier(field->GetName());
  }
  return u"CONSTRAINT " + QuoteIdentifier(GetName()) + u" FOREIGN KEY (" + foreignNames + u") REFERENCES " +
         QuoteIdentifier(GetTable()) + u" (" + names + u")";
}

int CMVBRelation::AddForeignKey() {
  if (!IsConnected(true)) return mv::db::kNotConnected;
  if (m_fields->GetCount() == 0) return mv::db::kNoFields;
  return ExecuteSql(nullptr, u"ALTER TABLE " + QuoteIdentifier(GetForeignTable()) + u" ADD " + ConstraintDefinition() +
                                 (GetDriverType() == 1 ? u";" : u""));
}

void CMVBRelation::DropForeignKey() {
  if (!IsConnected(true)) RaiseDatabaseError(mv::db::kNotConnected);
  (void)ExecuteSql(nullptr, u"ALTER TABLE " + QuoteIdentifier(GetForeignTable()) + u" DROP CONSTRAINT " +
                                QuoteIdentifier(GetName()) + (GetDriverType() == 1 ? u" CASCADE;" : u""));
}

void CMVBRelation::RebuildWithoutField() {
  if (!IsConnected(true)) return;
  DropForeignKey();
  if (m_fields->GetCount() == 0) {
    if (m_collection != nullptr) (void)m_collection->MoveToPending(this);
  } else {
    (void)AddForeignKey();
  }
}
