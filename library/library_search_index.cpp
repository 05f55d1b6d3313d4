#include "library/library_search_index.h"

#include <cerrno>
#include <climits>
#include <cwctype>
#include <filesystem>
#include <optional>
#include <set>

#include "core/util/string_path.h"
#include "fileformat/xml/new_xml_arch.h"
#include "platform/base/utf16.h"
#include "platform/shell/known_folders.h"

namespace mv::library {
namespace {

namespace fs = std::filesystem;

constexpr char kIdxRoot[] = "MavelinLibSearchResults";
constexpr char kIdxLibraries[] = "Libraries";
constexpr char kIdxLibrary[] = "Library";
constexpr char kIdxWords[] = "Words";
constexpr char kIdxPlacement[] = "Placement";
constexpr char kIdxDirectorySize[] = "DirectorySize";
constexpr char16_t kIndexFile[] = u"index.xml";

// The leading decimal number of a text as the C library's string-to-long
// reads it (white space and a sign first); none when no digit follows.
std::optional<std::int32_t> IndexLeadingNumber(const std::u16string* text) {
  if (text == nullptr) return std::nullopt;
  std::size_t i = 0;
  while (i < text->size() && std::iswspace(static_cast<wint_t>((*text)[i]))) ++i;
  bool negative = false;
  if (i < text->size() && ((*text)[i] == u'+' || (*text)[i] == u'-')) negative = (*text)[i++] == u'-';
  if (i >= text->size() || (*text)[i] < u'0' || (*text)[i] > u'9') return std::nullopt;
  // strtol saturates at LONG_MIN and LONG_MAX; the 32-bit result keeps the
  // low bits as the stored value did. The magnitude stops at one past
  // LONG_MAX before it can overflow, however many digits follow.
  constexpr unsigned long long kMagnitudeLimit = static_cast<unsigned long long>(LONG_MAX) + 1;
  unsigned long long magnitude = 0;
  for (; i < text->size() && (*text)[i] >= u'0' && (*text)[i] <= u'9'; ++i) {
    const unsigned digit = (*text)[i] - u'0';
    magnitude = magnitude > (kMagnitudeLimit - digit) / 10 ? kMagnitudeLimit : magnitude * 10 + digit;
  }
  long value = 0;
  if (negative)
    value = magnitude >= kMagnitudeLimit ? LONG_MIN : -static_cast<long>(magnitude);
  else
    value = magnitude >= kMagnitudeLimit ? LONG_MAX : static_cast<long>(magnitude);
  return static_cast<std::int32_t>(value);
}

}  // namespace

std::u16string GetIndexPath(bool user, std::u16string_view programFolder) {
  if (!user) {
    std::u16string path(programFolder);
    if (!path.empty() && path.back() != u'/') path += u'/';
    return path + kIndexFile;
  }
  const std::string dataHome = XdgDataHome();
  if (dataHome.empty()) return {};
  return Utf8ToUtf16(dataHome) + u"/Halvard/Mavelin/" + kIndexFile;
}

std::int32_t DirectorySize(std::u16string_view folder) {
  std::uint32_t total = 0;  // wraps like the stored signed 32-bit total
  std::error_code error;
  fs::recursive_directory_iterator walk(ToFileSystemPath(folder), fs::directory_options::skip_permission_denied,
                                        error);
  for (const fs::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
    std::error_code ignored;
    if (!walk->is_regular_file(ignored)) continue;
    const std::uintmax_t size = walk->file_size(ignored);
    if (!ignored && size > 0) total += static_cast<std::uint32_t>(size);
  }
  return static_cast<std::int32_t>(total);
}

void WriteIndexFile(const std::u16string& path, LibraryIndexMap libraries, WordPlacementMap words,
                    std::u16string_view librariesFolder) {
  const std::size_t slash = path.find_last_of(u'/');
  if (slash == std::u16string::npos) return;
  const fs::path target = ToFileSystemPath(path);
  std::error_code ignored;
  fs::create_directories(target.parent_path(), ignored);
  CNewXmlArch ar;
  if (!ar.OpenFile(target.string())) return;
  ar.WriteStartTag(kIdxRoot);
  ar.WriteAttrConst("Version", "1.0");
  ar.CloseStartTag();
  ar.EndLine();
  ar.WriteStartTag(kIdxLibraries);
  ar.CloseStartTag();
  ar.EndLine();
  for (const auto& [id, entry] : libraries) {
    ar.WriteStartTag(kIdxLibrary);
    ar.WriteAttrInt("LibraryID", id);
    ar.WriteAttrText("LibraryPath", entry.path);
    ar.WriteAttrLong("LibrarySize", entry.size);
    ar.CloseStartTag();
    ar.WriteEndTag(kIdxLibrary);
  }
  ar.WriteEndTag(kIdxLibraries);
  ar.WriteStartTag(kIdxWords);
  ar.CloseStartTag();
  ar.EndLine();
  for (const auto& [word, placement] : words) {
    ar.WriteStartTag(kIdxPlacement);
    ar.WriteAttrText("Word", word);
    ar.WriteAttrInt("LibraryID", placement.libraryId);
    ar.WriteAttrInt("ObjectID", placement.objectId);
    ar.CloseStartTag();
    ar.WriteEndTag(kIdxPlacement);
  }
  ar.WriteEndTag(kIdxWords);
  ar.WriteStartTag(kIdxDirectorySize);
  ar.WriteAttrInt("SizeOfDirectoryWithLibraries", DirectorySize(librariesFolder));
  ar.CloseStartTag();
  ar.WriteEndTag(kIdxDirectorySize);
  ar.WriteEndTag(kIdxRoot);
  // The archive writes a temporary file and renames it over the index
  // only when every byte went out.
  (void)ar.Close();
}

namespace {

IndexReadResult ReadIndexWith(CNewXmlArch& ar, LibrarySearchIndex& index) {
  CIndexXmlSerializer reader;
  IndexXmlSchema schema;
  if (!schema.RegisterTags()) return IndexReadResult::kNoTagTable;
  if (!reader.Read(ar, schema, nullptr)) return IndexReadResult::kUnreadable;
  index.libraries = reader.GetLibraries();
  index.words = reader.GetWords();
  index.directorySize = reader.m_directorySize;
  return IndexReadResult::kOk;
}

}  // namespace

IndexReadResult ReadIndexFile(const std::u16string& path, LibrarySearchIndex& index) {
  if (path.empty()) return IndexReadResult::kUnreadable;
  CNewXmlArch ar;
  if (!ar.Open(ToFileSystemPath(path), true)) return IndexReadResult::kUnreadable;
  return ReadIndexWith(ar, index);
}

IndexReadResult ReadIndexBytes(std::string_view bytes, LibrarySearchIndex& index) {
  CNewXmlArch ar;
  if (!ar.OpenMemory(bytes.data(), bytes.size())) return IndexReadResult::kUnreadable;
  return ReadIndexWith(ar, index);
}

std::u16string LowerForIndex(std::u16string_view text) { return ToLower(text); }

bool IsIndexSeparator(char16_t c) {
  return (c >= 0x20 && c <= 0x2F) || c == u':' || c == u';' || c == u'?' || c == u'@' || (c >= 0x5B && c <= 0x5E);
}

std::vector<std::u16string> IndexWordsOf(std::u16string_view text) {
  std::vector<std::u16string> words;
  std::set<std::u16string> seen;
  std::u16string word;
  const auto end = [&] {
    if (!word.empty() && seen.insert(word).second) words.push_back(word);
    word.clear();
  };
  for (char16_t c : text) {
    if (IsIndexSeparator(c)) end();
    else word += c;
  }
  end();
  return words;
}

}  // namespace mv::library

// --- reader ------------------------------------------------------------------------

bool CIndexXmlSerializer::Read(CNewXmlArch& archive, CTagTable& table, CMVPersistent* parent) {
  m_libraries.clear();
  m_words.clear();
  m_directorySize = 0;
  return CMVXmlSerializer::Read(archive, table, parent);
}

void CIndexXmlSerializer::ReadLibrary(const CNewParamCell& cell) {
  using mv::library::IndexLeadingNumber;
  const std::optional<std::int32_t> id = IndexLeadingNumber(cell.FindAttribute("LibraryID"));
  const std::u16string* path = cell.FindAttribute("LibraryPath");
  const std::optional<std::int32_t> size = IndexLeadingNumber(cell.FindAttribute("LibrarySize"));
  if (!id || *id == -1 || path == nullptr || !size) return;
  m_libraries[*id] = LibraryIndexEntry{*path, *size};
}

void CIndexXmlSerializer::ReadPlacement(const CNewParamCell& cell) {
  using mv::library::IndexLeadingNumber;
  const std::u16string* word = cell.FindAttribute("Word");
  const std::optional<std::int32_t> library = IndexLeadingNumber(cell.FindAttribute("LibraryID"));
  const std::optional<std::int32_t> object = IndexLeadingNumber(cell.FindAttribute("ObjectID"));
  if (word == nullptr || !library || !object) return;
  m_words.insert(m_words.upper_bound(*word), {*word, WordPlacement{*library, *object}});
}

void CIndexXmlSerializer::ReadDirectorySize(const CNewParamCell& cell) {
  const std::u16string* value = cell.FindAttribute("SizeOfDirectoryWithLibraries");
  if (value == nullptr) return;
  m_directorySize = mv::library::IndexLeadingNumber(value).value_or(-1);
}

bool IndexXmlSchema::RegisterTags() {
  using namespace mv::library;
  const CTagDelegate library(this, &IndexXmlSchema::OnLibrary, nullptr);
  const CTagDelegate placement(this, &IndexXmlSchema::OnPlacement, nullptr);
  const CTagDelegate size(this, &IndexXmlSchema::OnDirectorySize, nullptr);
  const unsigned keep = CTagItem::kKeepAttributes;
  // The containers are registered without handlers so that the table can
  // hold each element to its parent.
  bool ok = RegisterTag(kIdxRoot, "NULL", nullptr, 0);
  ok = RegisterTag(kIdxLibraries, kIdxRoot, nullptr, 0) && ok;
  ok = RegisterTag(kIdxWords, kIdxRoot, nullptr, 0) && ok;
  ok = RegisterTag(kIdxLibrary, kIdxLibraries, &library, keep) && ok;
  ok = RegisterTag(kIdxPlacement, kIdxWords, &placement, keep) && ok;
  ok = RegisterTag(kIdxDirectorySize, kIdxRoot, &size, keep) && ok;
  return ok;
}

CIndexXmlSerializer* IndexXmlSchema::IndexReader() const { return dynamic_cast<CIndexXmlSerializer*>(GetSerializer()); }

namespace {
// The current cell of an element under the archive that parses with `table`.
const CNewParamCell* IndexCellOf(const CTagTable& table, const char* element) {
  CNewXmlArch* archive = table.GetArchive();
  return archive != nullptr ? archive->GetElementCell(element) : nullptr;
}
}  // namespace

void IndexXmlSchema::OnLibrary(const char* element) {
  CIndexXmlSerializer* reader = IndexReader();
  if (const CNewParamCell* cell = IndexCellOf(*this, element); reader != nullptr && cell != nullptr)
    reader->ReadLibrary(*cell);
}

void IndexXmlSchema::OnPlacement(const char* element) {
  CIndexXmlSerializer* reader = IndexReader();
  if (const CNewParamCell* cell = IndexCellOf(*this, element); reader != nullptr && cell != nullptr)
    reader->ReadPlacement(*cell);
}

void IndexXmlSchema::OnDirectorySize(const char* element) {
  CIndexXmlSerializer* reader = IndexReader();
  if (const CNewParamCell* cell = IndexCellOf(*this, element); reader != nullptr && cell != nullptr)
    reader->ReadDirectorySize(*cell);
}
