#include "wizards/web/ftp_runner.h"

#include <cstdio>

#include "library/net_interfaces.h"
#include "platform/base/utf16.h"
#include "wizards/web/url_rules.h"

namespace mv::wizards::web {

namespace {

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// A listed name as part of an address, or empty when the name is refused:
// the line's carriage return goes; a name that is "." or "..", holds a
// separator ("/" or "\\") or a control character, or is longer than a line
// may be, would name something other than an entry of the folder.
// Characters with a meaning in addresses are escaped.
std::string EntryName(std::string_view line) {
  constexpr std::size_t kMaxLine = 1023;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty() || line.size() > kMaxLine || line == "." || line == "..") return {};
  for (char c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == '/' || c == '\\') return {};
  std::string name;
  for (char c : line) {
    if (c == ':' || c == '?' || c == '#' || c == '%') {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(c));
      name += escaped;
    } else {
      name += c;
    }
  }
  return name;
}

std::string ReadAll(IXFile& file) {
  std::string text;
  file.Seek(0, SEEK_SET);
  char buffer[4096];
  for (int got; (got = file.Read(buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
  return text;
}

// One folder's listing, on a thread of its own; it deletes itself at the end.
class FTPParser : public JThread {
 public:
  FTPParser(FTPSensorRunner& runner, IXConnection* connection, std::u16string address, TagSensor* sensor)
      : m_runner(runner), m_connection(connection), m_address(std::move(address)), m_sensor(sensor) {}

  void Run() override {
    List();
    m_runner.ListingEnded(m_connection);
    TagSensor* sensor = m_sensor;
    delete this;
    sensor->OnFinish(nullptr, nullptr);
  }

 private:
  // The listing of the folder into `text`; false when it could not be made.
  bool Fetch(bool namesOnly, std::string& text) {
    IXFTPConnection* ftp = m_connection->AsFTPConnection();
    IXFileRef file;
    ftp->ListDirectory(file, UrlPath(m_address).c_str(), namesOnly);
    if (file.IsEmpty()) return false;
    m_connection->WaitForCompletion();
    if (m_connection->GetResult() != 0) return false;
    text = ReadAll(*file);
    return true;
  }

  void List() {
    if (m_runner.Stopped()) return;
    std::string longListing, nameListing;
    if (!Fetch(false, longListing) || !Fetch(true, nameListing)) {
      m_sensor->MarkError();
      return;
    }
    for (const std::u16string& entry : FtpEntryAddresses(m_address, longListing, nameListing)) {
      if (m_runner.Stopped()) return;
      const char* attributes[] = {"name", nullptr, nullptr};
      const std::string narrow = Utf16ToUtf8(entry);
      attributes[1] = narrow.c_str();
      m_sensor->OnStartElement("ftp", attributes);
    }
  }

  FTPSensorRunner& m_runner;
  IXConnection* m_connection;
  std::u16string m_address;
  TagSensor* m_sensor;
};

}  // namespace

std::vector<std::u16string> FtpEntryAddresses(const std::u16string& folderAddress, std::string_view longListing,
                                              std::string_view nameListing) {
  std::vector<bool> folders;
  const auto longLines = Lines(longListing);
  // Only a header line is passed over: servers that send none would
  // otherwise pair every name with the next entry's folder mark.
  const bool header = !longLines.empty() && longLines[0].substr(0, 5) == "total";
  for (std::size_t i = header ? 1 : 0; i < longLines.size(); ++i)
    folders.push_back(!longLines[i].empty() && longLines[i][0] == 'd');
  std::vector<std::u16string> addresses;
  const auto names = Lines(nameListing);
  for (std::size_t i = 0; i < folders.size() && i < names.size(); ++i) {
    std::string name = EntryName(names[i]);
    if (name.empty()) continue;
    if (folders[i]) name += '/';
    // The folder's own address ends with "/": entries join below it.
    addresses.push_back(UrlJoin(folderAddress, Utf8ToUtf16(name)));
  }
  return addresses;
}

FTPSensorRunner::FTPSensorRunner(IXSession& session, TagCollectorInterface& collector, const TagMapAndExtractor& tags,
                                 JThreadManager& threads)
    : m_session(session), m_collector(collector), m_tags(tags), m_threads(threads), m_lock(threads.CreateEvent(nullptr)) {
  m_threads.SetEvent(m_lock);  // free
}

FTPSensorRunner::~FTPSensorRunner() {
  Finish();
  m_threads.CloseEvent(m_lock);
}

bool FTPSensorRunner::Run(TagItem& item) {
  if (!IsFtpAddress(item.Name())) return false;
  const UrlParts parts = UrlSplit(item.Name());
  const auto orNull = [](const std::u16string* text) { return text && !text->empty() ? text->c_str() : nullptr; };
  m_threads.Wait(m_lock, -1);
  ++m_running;
  IXConnection* connection =
      m_session.CreateFTPConnection(parts.server.c_str(), parts.port, orNull(item.user), orNull(item.password));
  m_threads.SetEvent(m_lock);
  if (!connection || !connection->AsFTPConnection()) {
    --m_running;
    return false;
  }
  m_stop = 0;
  auto* sensor = new TagSensor(item, m_collector, m_tags);
  auto* parser = new FTPParser(*this, connection, item.Name(), sensor);
  parser->SetKernel(m_threads.NewKernel(*parser));
  JThreadHandle handle = parser->Start();
  if (!handle) {
    delete parser;
    delete sensor;
    ListingEnded(connection);
    return false;
  }
  m_waiters.push_back(m_threads.NewWaiter(handle));
  return true;
}

void FTPSensorRunner::ListingEnded(IXConnection* connection) {
  m_threads.Wait(m_lock, -1);
  --m_running;
  if (!m_stop) m_session.RemoveConnection(connection);
  m_threads.SetEvent(m_lock);
}

void FTPSensorRunner::Finish() {
  for (const auto& waiter : m_waiters) waiter->Wait();
  m_waiters.clear();
  m_session.WaitAll();
}

}  // namespace mv::wizards::web
