#include "wizards/web/crawl_settings.h"

#include "wizards/web/ftp_runner.h"
#include "wizards/web/html_runner.h"
#include "wizards/web/url_filters.h"

namespace mv::wizards::web {

namespace {

// Protocol groups of flag bits 5 to 11: the first three are followed, the
// others only recorded.
const std::vector<std::u16string> kProtocolGroups[] = {
    {u"HTTP"}, {u"FTP"}, {u"FILE"}, {u"MAIL"}, {u"NEWS", u"NNTP"}, {u"PROSPERO", u"GOPHER", u"WAIS"}, {u"TELNET"},
};

// Extension groups of flag bits 12 to 26.
const std::vector<std::u16string> kTypeGroups[] = {
    {u"HTM", u"HTML", u"SHTML", u"SHTM", u"PHTML", u""},
    {u"FPWEB", u"FPHTML"},
    {u"XML", u"XSL"},
    {u"PHP", u"PHP3"},
    {u"ASP", u"ASA", u"ASPX", u"MSPX"},
    {u"CGI", u"JS", u"VBS", u"PL"},
    {u"JAVA", u"JAR", u"CLASS"},
    {u"CSS", u"ASX"},
    {u"JPG", u"JPEG", u"GIF", u"PNG", u"BMP"},
    {u"EMF", u"WMF", u"EPS", u"VML", u"DXF"},
    {u"AVI", u"MOV", u"MPG", u"MPEG", u"SWF", u"WRL", u"RM", u"ASF"},
    {u"WAV", u"SND", u"AU", u"AIF", u"MP3", u"MID", u"MIDI", u"WMA", u"RA", u"RAM"},
    {u"DOC", u"XLS", u"PPT", u"RTF", u"TXT", u"PDF", u"MVD", u"MVX", u"VSD", u"VDX"},
    {u"ZIP", u"CAB", u"GZ", u"TGZ", u"LHA", u"LZH", u"SIT", u"RAR", u"ARJ", u"ACE", u"BZ2", u"Z"},
    {u"EXE", u"COM", u"BAT", u"BIN", u"DLL", u"DYLIB"},
};

void Append(std::vector<std::u16string>& list, const std::vector<std::u16string>& group) {
  list.insert(list.end(), group.begin(), group.end());
}

std::unique_ptr<AddressFiltr> TypesFilter(const WebSiteMapperAdapter& block) {
  if (block.types.empty()) return std::make_unique<TrueFiltr>();
  return std::make_unique<ExtentionFiltr>(block.types);
}

std::u16string WithScheme(const std::u16string& address, const char16_t* scheme) {
  return address.find(u"://") == std::u16string::npos ? scheme + address : address;
}

std::unique_ptr<CollectorSettings> CommonSettings(const WebSiteMapperAdapter& block) {
  auto settings = std::make_unique<CollectorSettings>();
  settings->threadManager = std::make_unique<JThreadManager>(4096);
  settings->progress = block.makeProgress ? block.makeProgress() : CreateProgressDialog();
  return settings;
}

}  // namespace

void TagsAdapter::Register(TAGMAP& map) const {
  for (const std::string& word : linkTags) {
    const auto slash = word.find('/');
    if (slash != std::string::npos) map.Add(word.substr(0, slash), word.substr(slash + 1), TagHandler::kLink);
  }
  for (const std::string& tag : textTags) map.Add(tag, "", TagHandler::kText);
}

WebSiteTagsAdapter::WebSiteTagsAdapter(std::uint32_t flags) {
  static const char* const kBits[] = {"A/HREF",    "LINK/HREF",   "IMG/SRC",  "BODY/BACKGROUND",
                                      "?/CODE",    "FORM/ACTION", "FRAME/SRC"};
  for (int bit = 0; bit < 7; ++bit) {
    if (!(flags & (1u << bit))) continue;
    linkTags.emplace_back(kBits[bit]);
    if (bit == 0) linkTags.emplace_back("AREA/HREF");
  }
}

void WebSiteTagsAdapter::Register(TAGMAP& map) const {
  TagsAdapter::Register(map);
  map.Add("META", "CONTENT", TagHandler::kRefresh);
}

WebSiteMapperAdapter::WebSiteMapperAdapter(std::u16string address, const CWebScannerSettings* settings)
    : startAddress(std::move(address)), tags(settings ? settings->flags : CWebScannerSettings{}.flags) {
  const CWebScannerSettings defaults;
  const CWebScannerSettings& record = settings ? *settings : defaults;
  userName = record.userName;
  password = record.password;
  depthLimit = record.depth;
  openHtmlResult = record.openHtmlResult;
  switch (record.shapeText) {
    case 0:
      nameCode = 3;
      tags.textTags.emplace_back("TITLE");
      break;
    case 1: nameCode = 0; break;
    case 2: nameCode = 1; break;
    case 3: nameCode = 2; break;
    default: nameCode = 4; break;
  }
  layoutCode = record.layout == 0 ? 1 : record.layout == 1 ? 0 : 2;
  for (int i = 0; i < 7; ++i) {
    if (!(record.flags & (1u << (CWebScannerSettings::kFirstProtocolBit + i)))) continue;
    Append(i < 3 ? followedProtocols : recordedProtocols, kProtocolGroups[i]);
  }
  if (!(record.flags & (1u << CWebScannerSettings::kGenericBit))) {
    types.emplace_back(u".");
    for (int i = 0; i < 15; ++i)
      if (record.flags & (1u << (CWebScannerSettings::kFirstTypeBit + i))) Append(types, kTypeGroups[i]);
  }
  if (record.sizeVaries && record.sizeScales[0] != 0)
    depthScales.assign(record.sizeScales.begin(), record.sizeScales.end());
  else
    depthScales = {1.0};
}

std::unique_ptr<CollectorSettings> DialogSettingsFactory::Create(const WebSiteMapperAdapter& block) {
  auto settings = CommonSettings(block);
  settings->startAddress = WithScheme(block.startAddress, u"http://");
  settings->typeSelector = std::make_unique<StdTagSelector>();
  settings->runnerFactory = std::make_unique<HTMLSensorRunnerFactory>();
  block.tags.Register(settings->tags.map);
  settings->tags.extractor = CreateNameExtractor(block.nameCode, false);
  settings->followFilter = std::make_unique<OrFiltr>(
      std::make_unique<ProtocolFiltr>(block.recordedProtocols),
      std::make_unique<AndFiltr>(std::make_unique<ProtocolFiltr>(block.followedProtocols), TypesFilter(block)));
  settings->parseFilter = std::make_unique<SimpleHtmlFiltr>();
  return settings;
}

std::unique_ptr<CollectorSettings> FTPSettingsFactory::Create(const WebSiteMapperAdapter& block) {
  auto settings = CommonSettings(block);
  settings->startAddress = WithScheme(block.startAddress, u"ftp://");
  settings->typeSelector = std::make_unique<FTPTagSelector>();
  settings->runnerFactory = std::make_unique<FTPSensorRunnerFactory>(*settings->threadManager);
  settings->tags.map.Add("ftp", "name", TagHandler::kLink);
  settings->tags.extractor = CreateNameExtractor(block.nameCode, true);
  settings->followFilter = std::make_unique<OrFiltr>(std::make_unique<FolderFiltr>(), TypesFilter(block));
  settings->parseFilter = std::make_unique<FolderFiltr>();
  return settings;
}

}  // namespace mv::wizards::web
