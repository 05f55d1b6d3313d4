#include "platform/shell/file_types.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/base/byte_stream.h"
#include "platform/base/utf16.h"
#include "platform/shell/known_folders.h"
#include "platform/shell/launch.h"

namespace mv {
namespace {

constexpr std::string_view kEntryName = "mvprime8.desktop";
constexpr std::string_view kPackageName = "mvprime8.xml";

// Exec= arguments: quoted, with the characters the desktop-entry rules
// reserve escaped ("`$\ inside quotes, and % doubled as a field code would
// otherwise start there); then the backslashes doubled once more for the
// string-value escaping of the file itself.
std::string ExecArgument(std::string_view argument) {
  std::string quoted = "\"";
  for (char c : argument) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  std::string value;
  for (char c : quoted) {
    if (c == '\\') value += '\\';
    value += c;
  }
  return value;
}

std::string XmlEscaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string DataHomeOf(const FileTypeRegistration& registration) {
  return registration.dataHome.empty() ? XdgDataHome() : registration.dataHome;
}

Status WriteIfChanged(const std::string& folder, std::string_view name, const std::string& text) {
  if (!CreateFolders(folder)) return Error{"cannot create folder " + folder + ": " + std::strerror(errno)};
  const std::string path = folder + "/" + std::string(name);
  if (auto existing = ReadFileBytes(path); existing && std::string(existing->begin(), existing->end()) == text)
    return Status::Ok();
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return WriteFileAtomic(path, std::span<const std::uint8_t>(bytes, text.size()));
}

}  // namespace

const std::vector<FileKind>& ProgramFileKinds() {
  static const std::vector<FileKind> kKinds = {
      {".mvd", "Mavelin.Document", "Mavelin Document", "application/x-mavelin-document", ""},
      {".mvt", "Mavelin.Template", "Mavelin Template", "application/x-mavelin-template", ""},
      {".mvl", "Mavelin.Library", "Mavelin Library", "application/x-mavelin-library", ""},
      {".mvw", "Mavelin.Workspace", "Mavelin Workspace", "application/x-mavelin-workspace", ""},
      {".mvb", "Mavelin.Basic Script", "Mavelin Basic Script", "text/x-mavelin-basic", "text/plain"},
      {".mvx", "Mavelin.XML", "Mavelin XML", "application/x-mavelin-xml", "application/xml"},
      {".mvtx", "", "Mavelin XML Template", "application/x-mavelin-xml-template", "application/xml"},
  };
  return kKinds;
}

const FileKind* FileKindOfName(std::string_view fileName) {
  const std::size_t dot = fileName.find_last_of('.');
  if (dot == std::string_view::npos || fileName.find('/', dot) != std::string_view::npos) return nullptr;
  const std::string_view extension = fileName.substr(dot);
  for (const FileKind& kind : ProgramFileKinds())
    if (EqualsNoCase(extension, kind.extension)) return &kind;
  return nullptr;
}

std::string DesktopEntryText(const std::string& programPath) {
  std::string mimeTypes;
  for (const FileKind& kind : ProgramFileKinds()) mimeTypes += std::string(kind.mimeType) + ";";
  // One file per start: the program hands it to a running instance as
  // [open("...")] or [print("...")] (single_instance.h).
  const std::string program = ExecArgument(programPath);
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Version=1.0\n"
         "Name=Mavelin Prime 8\n"
         "GenericName=Diagram Editor\n"
         "Comment=Draw diagrams and vector graphics\n"
         "Exec=" + program + " %f\n"
         "Terminal=false\n"
         "Categories=Graphics;VectorGraphics;\n"
         "MimeType=" + mimeTypes + "\n"
         "Actions=Print;\n"
         "\n"
         "[Desktop Action Print]\n"
         "Name=Print\n"
         "Exec=" + program + " /p %f\n";
}

std::string MimePackageText() {
  std::string text =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
  for (const FileKind& kind : ProgramFileKinds()) {
    text += "  <mime-type type=\"" + XmlEscaped(kind.mimeType) + "\">\n";
    text += "    <comment>" + XmlEscaped(kind.description) + "</comment>\n";
    if (!kind.parentType.empty()) text += "    <sub-class-of type=\"" + XmlEscaped(kind.parentType) + "\"/>\n";
    text += "    <glob pattern=\"*" + XmlEscaped(kind.extension) + "\"/>\n";
    text += "  </mime-type>\n";
  }
  text += "</mime-info>\n";
  return text;
}

Status RegisterFileTypes(const FileTypeRegistration& registration) {
  if (registration.programPath.empty() || registration.programPath[0] != '/')
    return Error{"the program path must be absolute: " + registration.programPath};
  for (char c : registration.programPath)
    if (static_cast<unsigned char>(c) < 0x20) return Error{"the program path holds a control character"};
  const std::string home = DataHomeOf(registration);
  if (Status written = WriteIfChanged(home + "/applications", kEntryName, DesktopEntryText(registration.programPath));
      !written)
    return written;
  if (Status written = WriteIfChanged(home + "/mime/packages", kPackageName, MimePackageText()); !written)
    return written;
  if (registration.updateCaches) {
    RunAndWait({"update-mime-database", home + "/mime"}, true);
    RunAndWait({"update-desktop-database", home + "/applications"}, true);
  }
  return Status::Ok();
}

Status UnregisterFileTypes(const FileTypeRegistration& registration) {
  const std::string home = DataHomeOf(registration);
  for (const std::string& path : {home + "/applications/" + std::string(kEntryName),
                                 home + "/mime/packages/" + std::string(kPackageName)}) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return Error{"cannot remove " + path + ": " + std::strerror(errno)};
  }
  if (registration.updateCaches) {
    RunAndWait({"update-mime-database", home + "/mime"}, true);
    RunAndWait({"update-desktop-database", home + "/applications"}, true);
  }
  return Status::Ok();
}

}  // namespace mv
