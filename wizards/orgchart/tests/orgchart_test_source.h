// The SQLite data source of the wizard tests, made where the database
// layer's headers may be included; the window-system tests call it.
#pragma once

#include <string>

namespace mv::wizards::test {

// A fresh SQLite file behind the data source "mvtest" holding the table
// Staff (Name, Post, Boss, Phone) with three people; answers its connect
// string.
std::u16string MakeStaffSource();

}  // namespace mv::wizards::test
