// Registering the program's file kinds with the desktop: a desktop entry for
// the program (applications/mvprime8.desktop) that handles their MIME types,
// and a shared-MIME-info package (mime/packages/mvprime8.xml) that names the
// types, their descriptions and file-name patterns. Both go under the XDG
// data home; files are rewritten only when their contents change.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"

namespace mv {

struct FileKind {
  std::string_view extension;    // with the dot, lower case
  std::string_view progId;       // the program's identifier of the kind; empty when it has none
  std::string_view description;  // shown by file managers
  std::string_view mimeType;
  std::string_view parentType;   // the type it refines (XML text, plain text); empty for none
};

// The program's document kinds, in registration order.
const std::vector<FileKind>& ProgramFileKinds();
// The kind of a file name by its extension (any case); null for others.
const FileKind* FileKindOfName(std::string_view fileName);

struct FileTypeRegistration {
  std::string programPath;  // absolute path of the program the desktop starts
  std::string dataHome;     // where to write; empty: XdgDataHome()
  // Runs update-mime-database and update-desktop-database on dataHome after
  // writing, when they are installed (a missing tool is no error).
  bool updateCaches = true;
};

// The text of the desktop entry and of the MIME package (for tests and
// packaging).
std::string DesktopEntryText(const std::string& programPath);
std::string MimePackageText();

// Writes both files; the error names the file that could not be written.
Status RegisterFileTypes(const FileTypeRegistration& registration);
// Removes both files (missing ones are no error).
Status UnregisterFileTypes(const FileTypeRegistration& registration);

}  // namespace mv
