// The SQLite data source of the organisation chart's menu test, made where
// the database layer's headers may be included.
#pragma once

#include <string>

namespace mv::apptest {

// A fresh SQLite file behind the data source "mvtest" holding the table
// Staff (Name, Post, Boss, Mail, Phone) with four people; answers its connect string,
// empty when the SQLite ODBC driver is missing.
std::u16string MakeWizardStaffSource();

}  // namespace mv::apptest
