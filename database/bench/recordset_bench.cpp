// Reading a result of 100,000 rows of five columns through a recordset, row
// by row with every value taken, next to the same query run by the sqlite3
// command-line tool on the same file when that tool is installed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "database/mvb_connect.h"
#include "database/mvb_engine.h"
#include "database/mvb_recordset.h"

namespace {

constexpr int kRows = 100000;
constexpr char16_t kQuery[] = u"SELECT id, name, qty, price, note FROM items";

// A private ODBC configuration naming one SQLite file, filled once.
std::filesystem::path BenchDatabase() {
  static const std::filesystem::path file = [] {
    std::filesystem::path dir = MV_BENCH_DIR;
    std::filesystem::create_directories(dir);
    std::filesystem::path db = dir / "items.db";
    std::ofstream(dir / "odbcinst.ini") << "[MVSQLite3]\nDriver=" MV_SQLITE_ODBC_DRIVER "\n";
    std::ofstream(dir / "odbc.ini") << "[mvbench]\nDriver=MVSQLite3\nDatabase=" << db.string() << "\n";
    setenv("ODBCSYSINI", dir.c_str(), 1);
    setenv("ODBCINSTINI", "odbcinst.ini", 1);
    setenv("ODBCINI", (dir / "odbc.ini").c_str(), 1);
    std::filesystem::remove(db);
    CMVBEngine engine;
    CMVBDatabase* database = engine.CreateWorkspace(u"ws", u"", u"")->OpenDatabase(u"db", false, false, u"DSN=mvbench");
    database->Execute(u"CREATE TABLE items (id INTEGER PRIMARY KEY, name VARCHAR(40), qty INTEGER, price DOUBLE, "
                      u"note VARCHAR(80))");
    database->BeginTrans(0);
    for (int i = 0; i < kRows; ++i) {
      database->Execute(u"INSERT INTO items VALUES (?, ?, ?, ?, ?)",
                        {CMVBValue::Long(i), CMVBValue::Text(u"item " + std::u16string(1, u'a' + i % 26)),
                         CMVBValue::Long(i % 1000), CMVBValue::Double(i * 0.25), CMVBValue::Text(u"a note")});
    }
    database->CommitTrans();
    return db;
  }();
  return file;
}

void BM_RecordsetReadsRows(benchmark::State& state) {
  BenchDatabase();
  CMVBEngine engine;
  CMVBDatabase* db = engine.CreateWorkspace(u"ws", u"", u"")->OpenDatabase(u"db", true, true, u"DSN=mvbench");
  std::int64_t rows = 0;
  for (auto _ : state) {
    CMVBRecordset* rs = db->OpenRecordset(kQuery, mvdbCursorForwardOnly);
    double sum = 0;
    std::size_t text = 0;
    for (; !rs->IsEOF(); rs->MoveNext()) {
      sum += rs->GetField(0)->GetAsLong() + rs->GetField(2)->GetAsLong() + rs->GetField(3)->GetAsDouble();
      text += rs->GetField(1)->GetAsString().size() + rs->GetField(4)->GetAsString().size();
      ++rows;
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(text);
    db->Recordsets().DeleteAt(db->Recordsets().IndexOfItem(rs));
  }
  state.counters["rows_per_second"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecordsetReadsRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same query through the sqlite3 tool, its output read to the end.
void BM_Sqlite3ToolReadsRows(benchmark::State& state) {
  const std::filesystem::path db = BenchDatabase();
  if (!std::filesystem::exists("/usr/bin/sqlite3")) {
    state.SkipWithError("the sqlite3 command-line tool is not installed");
    return;
  }
  const std::string command = "/usr/bin/sqlite3 '" + db.string() + "' 'SELECT id, name, qty, price, note FROM items'";
  std::int64_t rows = 0;
  for (auto _ : state) {
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
      state.SkipWithError("cannot run sqlite3");
      return;
    }
    char line[256];
    while (std::fgets(line, sizeof line, pipe)) ++rows;
    pclose(pipe);
  }
  state.counters["rows_per_second"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Sqlite3ToolReadsRows)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
