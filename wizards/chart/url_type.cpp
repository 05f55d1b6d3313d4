#include "wizards/chart/url_type.h"

namespace mv::wizards {

UrlType* g_urlType = nullptr;

namespace {

constexpr UrlTypeRow kUrlTypeRows[] = {
    {1, u"Home page", 127, 159, false},  {2, u"Web page", 127, 159, false},   {3, u"FTP", 137, 95, false},
    {4, u"Mail", 137, 95, false},        {5, u"Script", 127, 95, false},      {6, u"JavaScript", 127, 95, false},
    {7, u"Graphic", 127, 95, false},     {8, u"Multimedia", 127, 63, false},  {9, u"Download", 63, 63, false},
    {10, u"Java", 127, 159, false},      {11, u"PHP", 127, 159, false},       {12, u"ASP", 127, 159, false},
    {13, u"ErrorHTTP", 127, 159, false}, {14, u"OutHost", 127, 159, false},   {15, u"Unknown", 127, 159, false},
    {16, u"Gopher", 190, 235, false},    {17, u"WAIS", 190, 235, false},      {18, u"Prospero", 127, 159, false},
    {19, u"News", 95, 74, false},        {20, u"Document", 127, 159, false},  {25, u"File", 137, 95, false},
    {26, u"Folder", 169, 113, false},    {27, u"Root folder", 169, 113, false}, {30, u"Group", 95, 95, true},
    {31, u"Server", 95, 95, true},       {32, u"Disk", 95, 95, true},         {33, u"Network", 95, 63, true},
    {34, u"Printer", 95, 74, true},      {35, u"Domain", 95, 63, true},       {36, u"Unknown", 95, 95, true},
    {37, u"ASP.NET", 127, 159, false},
};

std::u16string InFolder(const char16_t* folder, const char16_t* name) {
  if (!folder || !*folder) return name;
  std::u16string path = folder;
  if (path.back() != u'\\') path += u'\\';
  return path + name;
}

}  // namespace

std::span<const UrlTypeRow> UrlTypeRows() { return kUrlTypeRows; }

UrlType::UrlType(const char16_t* libraryFolder)
    : webLibrary(InFolder(libraryFolder, kWebLibraryName)), networkLibrary(InFolder(libraryFolder, kNetworkLibraryName)) {
  for (const UrlTypeRow& row : kUrlTypeRows)
    m_entries[row.code] = {row.width, row.height, row.master, row.network ? &networkLibrary : &webLibrary};
}

UrlType::~UrlType() {
  if (g_urlType == this) g_urlType = nullptr;
}

const UrlTypeEntry* UrlType::Entry(std::int32_t code) const {
  if (code < 0 || code >= kSlots || !m_entries[code].master) return nullptr;
  return &m_entries[code];
}

UrlType* CreateUrlTypeTable(const char16_t* libraryFolder) {
  g_urlType = new UrlType(libraryFolder);
  return g_urlType;
}

}  // namespace mv::wizards
