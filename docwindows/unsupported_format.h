// The message for a file whose format a reader does not take. A file of
// the program's own magic from a generation this version does not know
// also names the program that made it and advises looking for an update.
#pragma once

#include <string>

class CMVFileHeader;

namespace mv {

// The creator version of a native file header as text ("8.0.1").
std::u16string GetCreatorVersionText(const CMVFileHeader& header);
// Application text 395 with the path; with a header of the program's magic
// and version 200 or more, a line break, the creator line (text 396), two
// line breaks and the update advice (text 908).
std::u16string UnsupportedFormatText(const std::u16string& path, const CMVFileHeader* header);
// Shows that text in the application message box with an OK button.
void ReportUnsupportedFormat(const std::u16string& path, const CMVFileHeader* header);

}  // namespace mv
