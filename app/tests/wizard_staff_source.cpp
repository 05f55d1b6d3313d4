#include "app/tests/wizard_staff_source.h"

#include <filesystem>

#include "database/mvb_connect.h"
#include "database/mvb_engine.h"
#include "database/tests/database_test_support.h"

namespace mv::apptest {

std::u16string MakeWizardStaffSource() {
  if (std::string(MV_SQLITE_ODBC_DRIVER_OR_EMPTY).empty()) return {};
  std::filesystem::remove(mv::dbtest::TestDir() / "mvtest.db");
  CMVBEngine engine;
  CMVBDatabase* db = engine.CreateWorkspace(u"setup", u"", u"")->OpenDatabase(u"db", false, false, u"DSN=mvtest");
  if (db == nullptr) return {};
  db->Execute(u"CREATE TABLE Staff (Name TEXT, Post TEXT, Boss TEXT, Mail TEXT, Phone TEXT)");
  db->Execute(u"INSERT INTO Staff VALUES ('Ann', 'Chief', '', 'ann@example.org', '100'), "
              u"('Bob', 'Engineer', 'Ann', 'bob@example.org', '101'), ('Cid', 'Designer', 'Ann', '', '102'), "
              u"('Dee', 'Intern', 'Bob', '', '103')");
  return u"DSN=mvtest";
}

}  // namespace mv::apptest
