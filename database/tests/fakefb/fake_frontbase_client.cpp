// A stand-in for the FrontBase client library with the entry points the
// database layer calls: connections and sessions that always open (unless
// the database is named "missing"), statements that answer a fixed schema to
// describe statements, a small result to "select * from people;" and an
// empty one to "select * from empty;", and fail when they contain "bad", and
// a parser of the property lists those answers are written in. Every call is
// logged; meta data and row handlers still alive are counted.
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string g_log;

struct List {
  enum Kind { kString, kArray, kDictionary } kind = kString;
  std::string text;
  std::vector<std::pair<std::string, std::unique_ptr<List>>> entries;  // keys empty in arrays
};

int g_live = 0;

struct Column {
  std::string label, type;
  int length = 0, scale = 0;
};

struct Cell {
  bool null = false;
  std::int32_t integer = 0;
  double real = 0;
  std::string text;
  char date[8] = {'d', 'd', 'd', 'd', 'd', 'd', 'd', 'd'};  // binary, no terminator
};

struct Result {
  std::vector<Column> columns;
  std::vector<std::vector<Cell>> rows;
};

Cell Int(std::int32_t v) { Cell c; c.integer = v; return c; }
Cell Real(double v) { Cell c; c.real = v; return c; }
Cell Str(const char* v) { Cell c; c.text = v; return c; }
Cell Null() { Cell c; c.null = true; return c; }

const std::vector<Column> kPeopleColumns = {
    {"id", "INTEGER", 4, 0}, {"name", "VARCHAR", 30, 0}, {"score", "DOUBLE PRECISION", 8, 2}, {"born", "DATE", 8, 0}};
const Result kPeople{kPeopleColumns,
                     {{Int(1), Str("Ann"), Real(2.5), Cell()},
                      {Int(2), Null(), Null(), Null()},
                      {Int(-7), Str("Zo\xC3\xAB"), Real(-0.25), Cell()}}};
const Result kEmpty{kPeopleColumns, {}};

struct MetaData {
  MetaData(unsigned e, std::string m, const Result* r = nullptr) : errors(e), message(std::move(m)), result(r) {
    ++g_live;
  }
  ~MetaData() { --g_live; }
  unsigned errors = 0;
  std::string message;
  const Result* result = nullptr;
  size_t next = 0;  // the first row not fetched yet
  std::string fetchHandle;
};

std::map<std::string, MetaData*> g_fetchHandles;

// A fetched batch, also its own row handler.
struct Rows {
  Rows() { ++g_live; }
  ~Rows() { --g_live; }
  size_t columns = 0;
  std::vector<std::vector<void*>> rows;
};

// value := '{' (key '=' value ';')* '}' | '(' [value (',' value)*] ')' | text
std::unique_ptr<List> ParseValue(const char*& p) {
  auto list = std::make_unique<List>();
  if (*p == '{') {
    list->kind = List::kDictionary;
    ++p;
    while (*p && *p != '}') {
      std::string key;
      while (*p && *p != '=') key.push_back(*p++);
      if (*p == '=') ++p;
      auto value = ParseValue(p);
      if (*p == ';') ++p;
      list->entries.emplace_back(key, std::move(value));
    }
    if (*p == '}') ++p;
  } else if (*p == '(') {
    list->kind = List::kArray;
    ++p;
    while (*p && *p != ')') {
      list->entries.emplace_back("", ParseValue(p));
      if (*p == ',') ++p;
    }
    if (*p == ')') ++p;
  } else {
    while (*p && !std::strchr(",;)}", *p)) list->text.push_back(*p++);
  }
  return list;
}

std::string Answer(const std::string& sql) {
  if (sql == "describe schema shop;") return "{TABLES=(people,orders);}";
  if (sql == "describe schema bare;") return "{OTHER=(x);}";
  if (sql == "describe table people;") {
    return "{FIELDS=({NAME=id;DATATYPE=int;},{NAME=name;DATATYPE=varchar;});INDEXES=({NAME=pk_people;});}";
  }
  if (sql == "describe table orders;") {
    return "{FIELDS=({NAME=no;DATATYPE=int;},{NAME=owner;DATATYPE=int;},{NAME=kind;DATATYPE=int;});"
           "FOREIGN KEY=({NAME=fk_owner;REFD_TABLE=people;REFD_COLUMNS=(id);COLUMNS=(owner,kind);});}";
  }
  return "{}";
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) const char* FakeFbLog() { return g_log.c_str(); }
__attribute__((visibility("default"))) void FakeFbClearLog() { g_log.clear(); }
__attribute__((visibility("default"))) int FakeFbLive() { return g_live; }

__attribute__((visibility("default"))) void fbcInitialize() { g_log += "init;"; }

__attribute__((visibility("default"))) void* fbcdcConnectToDatabase(const char* database, const char* host,
                                                                     const char* password) {
  g_log += std::string("connect ") + database + "@" + host + " " + password + ";";
  if (std::strcmp(database, "missing") == 0) return nullptr;
  return new int(1);
}

__attribute__((visibility("default"))) void* fbcdcCreateSession(void*, const char* session, const char* user,
                                                                 const char* password, const char* system) {
  g_log += std::string("session ") + session + " " + user + " " + password + " " + system + ";";
  return new MetaData(std::strcmp(user, "refused") == 0 ? 1u : 0u, "");
}

__attribute__((visibility("default"))) void fbcdcClose(void*) { g_log += "close;"; }
__attribute__((visibility("default"))) void fbcdcRelease(void* connection) { delete static_cast<int*>(connection); }

__attribute__((visibility("default"))) void* fbcdcExecuteDirectSQL(void*, const char* sql) {
  g_log += std::string("sql ") + sql + "|";
  const bool bad = std::strstr(sql, "bad") != nullptr;
  auto* answer = new MetaData(bad ? 1u : 0u, Answer(sql));
  if (!bad && std::strcmp(sql, "select * from people;") == 0) answer->result = &kPeople;
  if (!bad && std::strcmp(sql, "select * from empty;") == 0) answer->result = &kEmpty;
  if (answer->result) {
    static int handles = 0;
    answer->fetchHandle = "fetch" + std::to_string(handles++);
    g_fetchHandles[answer->fetchHandle] = answer;
  }
  return answer;
}

__attribute__((visibility("default"))) const char* fbcmdFetchHandle(void* metaData) {
  auto* md = static_cast<MetaData*>(metaData);
  return md->result ? md->fetchHandle.c_str() : nullptr;
}

__attribute__((visibility("default"))) unsigned fbcmdColumnCount(void* metaData) {
  auto* md = static_cast<MetaData*>(metaData);
  return md->result ? static_cast<unsigned>(md->result->columns.size()) : 0;
}

__attribute__((visibility("default"))) void* fbcdcFetch(void*, int count, const char* handle) {
  g_log += "fetch " + std::to_string(count) + ";";
  auto found = g_fetchHandles.find(handle);
  if (found == g_fetchHandles.end()) return nullptr;
  MetaData* md = found->second;
  auto* batch = new Rows;
  batch->columns = md->result->columns.size();
  for (; count > 0 && md->next < md->result->rows.size(); --count, ++md->next) {
    std::vector<void*> row;
    for (size_t i = 0; i < batch->columns; ++i) {
      auto& cell = const_cast<Cell&>(md->result->rows[md->next][i]);
      const std::string& type = md->result->columns[i].type;
      row.push_back(cell.null                ? nullptr
                    : type == "INTEGER"      ? static_cast<void*>(&cell.integer)
                    : type == "VARCHAR"      ? static_cast<void*>(cell.text.data())
                    : type == "DATE"         ? static_cast<void*>(cell.date)
                                             : static_cast<void*>(&cell.real));
    }
    batch->rows.push_back(std::move(row));
  }
  return batch;
}

__attribute__((visibility("default"))) void* fbcrhInitWith(void* raw, void*) { return raw; }
__attribute__((visibility("default"))) unsigned fbcrhRowCount(void* rows) {
  return static_cast<unsigned>(static_cast<Rows*>(rows)->rows.size());
}
__attribute__((visibility("default"))) unsigned fbcrhColumnCount(void* rows) {
  return static_cast<unsigned>(static_cast<Rows*>(rows)->columns);
}
__attribute__((visibility("default"))) void** fbcrhRowAtIndex(void* rows, unsigned index) {
  return static_cast<Rows*>(rows)->rows.at(index).data();
}
__attribute__((visibility("default"))) void fbcrhRelease(void* rows) {
  g_log += "release rows;";
  delete static_cast<Rows*>(rows);
}

// Column and data type descriptions are the same object here.
__attribute__((visibility("default"))) void* fbcmdColumnMetaDataAtIndex(void* metaData, unsigned index) {
  auto* md = static_cast<MetaData*>(metaData);
  if (!md->result || index >= md->result->columns.size()) return nullptr;
  return const_cast<Column*>(&md->result->columns[index]);
}
__attribute__((visibility("default"))) const char* fbccmdLabelName(void* column) {
  return static_cast<Column*>(column)->label.c_str();
}
__attribute__((visibility("default"))) void* fbccmdDatatype(void* column) { return column; }
__attribute__((visibility("default"))) const char* fbcdmdDatatypeString(void* type) {
  return static_cast<Column*>(type)->type.c_str();
}
__attribute__((visibility("default"))) int fbcdmdLength(void* type) { return static_cast<Column*>(type)->length; }
__attribute__((visibility("default"))) int fbcdmdScale(void* type) { return static_cast<Column*>(type)->scale; }

__attribute__((visibility("default"))) unsigned fbcmdErrorCount(void* metaData) {
  return static_cast<MetaData*>(metaData)->errors;
}
__attribute__((visibility("default"))) const char* fbcmdMessage(void* metaData) {
  return static_cast<MetaData*>(metaData)->message.c_str();
}
__attribute__((visibility("default"))) void fbcmdRelease(void* metaData) {
  auto* md = static_cast<MetaData*>(metaData);
  if (md->result) g_fetchHandles.erase(md->fetchHandle);
  delete md;
}

__attribute__((visibility("default"))) void* fbcplParse(const char* text) {
  const char* p = text;
  return ParseValue(p).release();
}
__attribute__((visibility("default"))) unsigned fbcplCount(void* list) {
  return list ? static_cast<unsigned>(static_cast<List*>(list)->entries.size()) : 0;
}
__attribute__((visibility("default"))) const char* fbcplKeyAtIndex(void* list, unsigned index) {
  return static_cast<List*>(list)->entries.at(index).first.c_str();
}
__attribute__((visibility("default"))) void* fbcplValueForKey(void* list, const char* key) {
  for (auto& [k, v] : static_cast<List*>(list)->entries) {
    if (k == key) return v.get();
  }
  return nullptr;
}
__attribute__((visibility("default"))) void* fbcplValueAtIndex(void* list, unsigned index) {
  return static_cast<List*>(list)->entries.at(index).second.get();
}
__attribute__((visibility("default"))) const char* fbcplString(void* list) {
  return static_cast<List*>(list)->text.c_str();
}
__attribute__((visibility("default"))) void fbcplRelease(void* list) { delete static_cast<List*>(list); }

}  // extern "C"
