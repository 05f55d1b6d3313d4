// The column names of a text-file data source: its first non-blank line,
// split at tabs, or at commas for a file whose name ends in "csv".
#pragma once

#include <string>
#include <vector>

namespace mv::wizards {

// Empty pieces are skipped and quotes are not interpreted. An unreadable
// file, or one without a non-blank line, has no columns.
std::vector<std::u16string> ReadTextFileColumns(const std::u16string& path);

// Splits one header line at `separator`, dropping empty pieces.
std::vector<std::u16string> SplitHeaderLine(const std::u16string& line, char16_t separator);

}  // namespace mv::wizards
