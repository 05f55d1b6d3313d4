// A stand-in for the FrontBase client library with the entry points the
// database layer calls: connections and sessions that always open (unless
// the database is named "missing"), statements that answer a fixed schema to
// describe statements and fail when they contain "bad", and a parser of the
// property lists those answers are written in. Every call is logged.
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

struct MetaData {
  unsigned errors = 0;
  std::string message;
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
  return new MetaData{std::strcmp(user, "refused") == 0 ? 1u : 0u, ""};
}

__attribute__((visibility("default"))) void fbcdcClose(void*) { g_log += "close;"; }
__attribute__((visibility("default"))) void fbcdcRelease(void* connection) { delete static_cast<int*>(connection); }

__attribute__((visibility("default"))) void* fbcdcExecuteDirectSQL(void*, const char* sql) {
  g_log += std::string("sql ") + sql + "|";
  const bool bad = std::strstr(sql, "bad") != nullptr;
  return new MetaData{bad ? 1u : 0u, Answer(sql)};
}

__attribute__((visibility("default"))) unsigned fbcmdErrorCount(void* metaData) {
  return static_cast<MetaData*>(metaData)->errors;
}
__attribute__((visibility("default"))) const char* fbcmdMessage(void* metaData) {
  return static_cast<MetaData*>(metaData)->message.c_str();
}
__attribute__((visibility("default"))) void fbcmdRelease(void* metaData) { delete static_cast<MetaData*>(metaData); }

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
