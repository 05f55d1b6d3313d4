// Small helpers shared by the files that call the driver manager directly.
#pragma once

#include <string>

#include "database/odbc_api.h"

inline bool Succeeded(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// The driver manager takes non-const wide buffers even for input.
inline SQLWCHAR* Wide(std::u16string& text) { return reinterpret_cast<SQLWCHAR*>(text.data()); }
