// Rewrites the cell and function names of a formula text into the names of
// the older file-format generation, for its writer.
#pragma once

#include <string>

// Plain, case-sensitive replacement of every occurrence, row by row of a
// fixed table (each row works on the previous rows' output).
void TranslateToOlderCellNames(std::u16string& formula);
