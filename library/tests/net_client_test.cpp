// The network client: URL splitting, the session's connection making, the
// response file (temporary files, moving, reading, parsing, damaged input),
// local-file URLs, and HTTP against a small server on 127.0.0.1 run by the
// test (success, errors, redirection and size bounds, cancelling, streaming
// a body into a SAX handler).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fileformat/xml/xml_parser_interface.h"
#include "library/net_curl_interface.h"
#include "library/net_file.h"
#include "library/net_http_connection.h"
#include "library/net_session.h"
#include "library/net_url_parser.h"
#include "library/tests/net_test_server.h"
#include "platform/base/utf16.h"

namespace {

namespace fs = std::filesystem;

std::u16string W(const std::string& text) { return mv::Utf8ToUtf16(text); }
std::string N(const char16_t* text) { return text ? mv::Utf16ToUtf8(text) : std::string("<null>"); }

std::string ReadAll(IXFile& file) {
  file.Seek(0, SEEK_SET);
  std::string all;
  char buffer[4096];
  int got;
  while ((got = file.Read(buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<std::size_t>(got));
  return all;
}

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of its own per test, also the folder of temporary files.
class NetFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder = fs::temp_directory_path() /
               ("mv-net-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_folder);
    fs::create_directories(m_folder);
    const char* old = std::getenv("TMP");
    m_oldTmp = old ? std::optional<std::string>(old) : std::nullopt;
    ::setenv("TMP", m_folder.c_str(), 1);
    // The test server is local; a proxy from the environment must not take it.
    ::setenv("no_proxy", "*", 1);
  }
  void TearDown() override {
    if (m_oldTmp)
      ::setenv("TMP", m_oldTmp->c_str(), 1);
    else
      ::unsetenv("TMP");
    fs::remove_all(m_folder);
  }
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_folder)) names.push_back(entry.path().filename().string());
    return names;
  }

  fs::path m_folder;
  std::optional<std::string> m_oldTmp;
};

// What a parse reported.
struct ParseCounts {
  int starts = 0, ends = 0, elements = 0;
  std::string errors, fatal;
};

class RecordingHandler : public CSAXInterface, public ParseCounts {
 public:
  void OnStartDocument() override { ++starts; }
  void OnEndDocument() override { ++ends; }
  void OnStartElement(const char*, const char**) override {
    ++elements;
    if (onElement) onElement(elements);
  }
  void OnParserError(const char* text) override { errors += text; }
  void OnParserFatalError(const char* text) override { fatal += text; }

  std::function<void(int)> onElement;
};

// Records a connection's events in order.
class RecordingListener : public IXConnectionListener {
 public:
  void OnStart(IXConnection*, const char16_t* url) override { Add("start " + N(url)); }
  void OnFinish(IXConnection*, const char16_t*) override { Add("finish"); }
  void OnCancel(IXConnection*, const char16_t*) override { Add("cancel"); }
  void OnSuccess(IXConnection*, const char16_t*) override { Add("success"); }
  void OnError(IXConnection*, const char16_t*, int result) override { Add("error " + std::to_string(result)); }
  void OnProgress(IXConnection*, const char16_t*, int received, int) override {
    if (received > maxReceived) maxReceived = received;
  }
  std::vector<std::string> Events() {
    std::lock_guard lock(m_lock);
    return m_events;
  }

  std::atomic<int> maxReceived{0};

 private:
  void Add(std::string event) {
    std::lock_guard lock(m_lock);
    m_events.push_back(std::move(event));
  }
  std::mutex m_lock;
  std::vector<std::string> m_events;
};

const std::vector<std::string> kSucceeded = {"success", "finish"};

TEST(NetUrlParser, SplitsTheParts) {
  struct Case {
    const char16_t* url;
    const char* scheme;
    const char* host;
    const char* user;
    const char* password;
    int port;
    const char* path;
  };
  const Case cases[] = {
      {u"http://ann:secret@example.org:8080/a/b", "http", "example.org", "ann", "secret", 8080, "a/b"},
      // Without a user part the port stays in the host text.
      {u"http://example.org:8080/a/b", "http", "example.org:8080", "<null>", "<null>", 0, "a/b"},
      {u"file:///C:/data/x.mvs", "file", "<null>", "<null>", "<null>", 0, "C:/data/x.mvs"},
      {u"ftp://bob@files.test", "ftp", "files.test", "bob", "<null>", 0, "<null>"},
      {u"HTTPS:\\\\host\\dir\\f", "HTTPS", "host", "<null>", "<null>", 0, "dir\\f"},
      {u"mailto:someone@example.org", "mailto", "example.org", "someone", "<null>", 0, "<null>"},
      // The last at sign ends the user part; a port past the largest counts as none.
      {u"http://a@b:c@h:99999/p", "http", "h", "a@b", "c", 0, "p"},
      {u"plain/path", "<null>", "plain", "<null>", "<null>", 0, "path"},
  };
  for (const Case& c : cases) {
    const CURLParser parts(c.url);
    SCOPED_TRACE(N(c.url));
    EXPECT_EQ(N(parts.GetScheme()), c.scheme);
    EXPECT_EQ(N(parts.GetHost()), c.host);
    EXPECT_EQ(N(parts.GetUser()), c.user);
    EXPECT_EQ(N(parts.GetPassword()), c.password);
    EXPECT_EQ(parts.GetPort(), c.port);
    EXPECT_EQ(N(parts.GetPath()), c.path);
  }
  const CURLParser none(nullptr);
  EXPECT_EQ(none.GetHost(), nullptr);
}

TEST(NetSession, MakesConnectionsBySchemeAndKind) {
  CXSession session;
  EXPECT_EQ(session.GetConnectionCount(), 0);
  EXPECT_EQ(session.GetConnection(0), nullptr);
  struct Case {
    const char16_t* scheme;
    int kind;  // 0 = no connection
  };
  const Case cases[] = {{u"http", kXKindHTTP}, {u"HtTp", kXKindHTTP}, {u"httpx", kXKindHTTP}, {u"HTTPS", kXKindHTTP},
                        {u"ftp", kXKindFTP},   {u"FTPS", kXKindFTP},  {u"file", kXKindLocal}, {u"gopher", 0}};
  for (const Case& c : cases) {
    IXConnection* made = session.CreateConnectionByScheme(c.scheme, u"example.org", 0, nullptr, nullptr);
    EXPECT_EQ(made ? made->GetKind() : 0, c.kind) << N(c.scheme);
  }
  EXPECT_EQ(session.GetConnectionCount(), 7);
  EXPECT_EQ(session.GetConnection(7), nullptr);
  EXPECT_EQ(session.CreateConnectionByScheme(u"http", nullptr, 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(session.CreateConnectionByKind(0, u"h", 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(session.CreateConnectionByKind(6, u"h", 0, nullptr, nullptr), nullptr);
  EXPECT_EQ(session.CreateConnectionByKind(4, u"h", 0, nullptr, nullptr)->GetKind(), kXKindFTP);

  // HTTPS keeps its scheme in the URL the connection builds.
  auto* secure = dynamic_cast<CXHTTPConnection*>(session.CreateConnectionByKind(kXKindHTTPS, u"h.test", 0, nullptr, nullptr));
  ASSERT_NE(secure, nullptr);
  EXPECT_STREQ(secure->BuildURL(u"x"), "https://h.test/x");

  // Clones are separate connections with the same host, in the list.
  IXConnection* http = session.GetConnection(0);
  IXConnection* clone = session.CloneConnection(http);
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone, http);
  EXPECT_EQ(dynamic_cast<CXHTTPConnection*>(clone)->GetHost(), "example.org");
  const int count = session.GetConnectionCount();
  EXPECT_EQ(session.GetConnection(static_cast<unsigned>(count - 1)), clone);

  CXSession other;
  IXConnection* stranger = other.CreateLocalConnection();
  session.RemoveConnection(stranger);  // not in this list: nothing happens
  EXPECT_EQ(session.GetConnectionCount(), count);
  EXPECT_EQ(other.GetConnectionCount(), 1);
  session.RemoveConnection(clone);
  EXPECT_EQ(session.GetConnectionCount(), count - 1);
  session.RemoveAll();
  EXPECT_EQ(session.GetConnectionCount(), 0);
  session.RemoveAll();
}

TEST(NetSession, BuildsRequestUrls) {
  CXSession session;
  auto* http = dynamic_cast<CXHTTPConnection*>(session.CreateHTTPConnection(u"example.org", 8080, nullptr, nullptr));
  EXPECT_STREQ(http->BuildURL(u"a/b"), "http://example.org/a/b");
  EXPECT_STREQ(http->BuildURL(u"/a/b"), "http://example.org/a/b");
  auto* own = dynamic_cast<CXHTTPConnection*>(session.CreateHTTPConnection(u"https://example.org", 0, nullptr, nullptr));
  EXPECT_STREQ(own->BuildURL(u"x"), "https://example.org/x");
  auto* ftp = dynamic_cast<CXFTPConnection*>(session.CreateFTPConnection(u"files.test", 2121, nullptr, nullptr));
  EXPECT_STREQ(ftp->BuildURL(u"pub/x"), "ftp://files.test:2121/pub/x");
}

TEST(NetSession, RefusesWhatItCannotOpen) {
  CXSession session;
  IXFileRef file;
  session.OpenURL(file, u"ftp://files.test/x", nullptr, nullptr, 0, 0);
  EXPECT_TRUE(file.IsEmpty());
  EXPECT_EQ(session.GetConnectionCount(), 0);
  session.OpenURL(file, u"http:///nohost", nullptr, nullptr, 0, 0);
  EXPECT_TRUE(file.IsEmpty());
  session.OpenURL(file, nullptr, nullptr, nullptr, 0, 0);
  EXPECT_TRUE(file.IsEmpty());
  // With as many workers running as allowed nothing new starts.
  session.SetThreadLimit(2);
  session.Increment();
  session.Increment();
  session.OpenURL(file, u"http://127.0.0.1/x", nullptr, nullptr, 0, 0);
  EXPECT_TRUE(file.IsEmpty());
  EXPECT_EQ(session.GetConnectionCount(), 0);
  session.Decrement();
  session.Decrement();
}

using NetFile = NetFolder;

TEST_F(NetFile, TemporaryFileLivesUntilTheLastReference) {
  IXFileRef first(new CXFile());
  ASSERT_TRUE(first->Open(nullptr, nullptr));
  const fs::path path = N(first->GetPath());
  EXPECT_EQ(path.parent_path(), m_folder);
  EXPECT_EQ(path.filename().string().rfind("idtmp", 0), 0u);
  EXPECT_EQ(N(first->GetMode()), "wb+");
  EXPECT_EQ(first->Write("abc", 3), 3);
  IXFileRef second = first;
  EXPECT_EQ(first.UseCount(), 2);
  first.Release();
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(ReadAll(*second), "abc");
  second.Release();
  EXPECT_FALSE(fs::exists(path));

  // Closed files do nothing and say so.
  CXFile closed;
  char byte;
  EXPECT_EQ(closed.Read(&byte, 1), 0);
  EXPECT_EQ(closed.Write("x", 1), 0);
  EXPECT_FALSE(closed.Seek(0, SEEK_SET));
  EXPECT_FALSE(closed.Open(W((m_folder / "no" / "such").string()).c_str(), u"rb"));
}

TEST_F(NetFile, SaveAsMovesReplacesKeepsOrDiscards) {
  const fs::path target = m_folder / "target.mvs";
  {
    std::ofstream(target) << "old content";
  }
  CXFile file;
  ASSERT_TRUE(file.Open(nullptr, u"wb+"));
  const fs::path temporary = N(file.GetPath());
  file.Write("new content", 11);
  ASSERT_TRUE(file.SaveAs(W(target.string()).c_str()));
  EXPECT_FALSE(fs::exists(temporary));
  EXPECT_EQ(FileText(target), "new content");
  // Reopened for reading and writing, not truncated; no longer temporary.
  EXPECT_EQ(ReadAll(file), "new content");
  EXPECT_TRUE(file.SaveAs(W(target.string()).c_str()));
  file.Close();
  EXPECT_EQ(FileText(target), "new content");

  CXFile failing;
  ASSERT_TRUE(failing.Open(nullptr, u"wb+"));
  failing.Write("data", 4);
  const fs::path kept = N(failing.GetPath());
  EXPECT_FALSE(failing.SaveAs(W((m_folder / "missing" / "x").string()).c_str()));
  EXPECT_EQ(N(failing.GetPath()), kept.string());  // keeps its old name
  EXPECT_EQ(ReadAll(failing), "data");
  failing.Close();
  EXPECT_FALSE(fs::exists(kept));

  CXFile discarded;
  ASSERT_TRUE(discarded.Open(nullptr, nullptr));
  const fs::path dropped = N(discarded.GetPath());
  EXPECT_FALSE(discarded.SaveAs(nullptr));
  EXPECT_FALSE(fs::exists(dropped));
  EXPECT_FALSE(discarded.IsOpen());
  EXPECT_EQ(N(discarded.GetPath()), "");
}

TEST_F(NetFile, SaveAsAcrossFileSystemsReplacesTheTarget) {
  const fs::path shm = fs::path("/dev/shm") / m_folder.filename();
  std::error_code error;
  if (!fs::create_directories(shm, error) || fs::space(shm).capacity == fs::space(m_folder).capacity) {
    fs::remove_all(shm, error);
    GTEST_SKIP() << "no second file system for temporary files";
  }
  ::setenv("TMP", shm.c_str(), 1);
  const fs::path target = m_folder / "target.mvs";
  {
    std::ofstream(target) << "old";
  }
  CXFile file;
  ASSERT_TRUE(file.Open(nullptr, nullptr));
  file.Write("fresh data", 10);
  EXPECT_TRUE(file.SaveAs(W(target.string()).c_str()));
  EXPECT_EQ(FileText(target), "fresh data");
  EXPECT_TRUE(fs::is_empty(shm));
  // Nothing but the target is left beside it.
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"target.mvs"});
  fs::remove_all(shm);
}

TEST_F(NetFile, ReadsLinesInTextAndBinaryModes) {
  CXFile text;
  ASSERT_TRUE(text.Open(nullptr, u"w+"));
  EXPECT_GT(text.WriteString(u"first \u00e9\nsecond"), 0);
  text.Seek(0, SEEK_SET);
  char16_t line[64];
  ASSERT_NE(text.ReadLine(line, 64), nullptr);
  EXPECT_EQ(std::u16string(line), u"first \u00e9\n");
  ASSERT_NE(text.ReadLine(line, 4), nullptr);  // at most count - 1 units
  EXPECT_EQ(std::u16string(line), u"sec");
  ASSERT_NE(text.ReadLine(line, 64), nullptr);
  EXPECT_EQ(std::u16string(line), u"ond");
  EXPECT_EQ(text.ReadLine(line, 64), nullptr);
  EXPECT_EQ(text.ReadLine(nullptr, 64), nullptr);

  CXFile binary;
  ASSERT_TRUE(binary.Open(nullptr, u"wb+"));
  binary.WriteString(u"\u4e2d\u6587\nx");
  binary.Seek(0, SEEK_SET);
  ASSERT_NE(binary.ReadLine(line, 64), nullptr);
  EXPECT_EQ(std::u16string(line), u"\u4e2d\u6587\n");
  EXPECT_EQ(ReadAll(binary).size(), 8u);
}

// A parse of `body` written to a fresh response file.
ParseCounts ParseBody(const std::string& body, bool asynchronous = false) {
  RecordingHandler handler;
  CXFile file;
  EXPECT_TRUE(file.Open(nullptr, nullptr));
  file.Write(body.data(), static_cast<int>(body.size()));
  EXPECT_TRUE(file.Parse(&handler, asynchronous));
  file.WaitParse();
  return handler;  // the counts alone
}

std::string Items(int count, const std::string& element = "item") {
  std::string xml = "<?xml version=\"1.0\"?><list>";
  for (int i = 0; i < count; ++i) xml += "<" + element + " n=\"" + std::to_string(i) + "\"/>";
  return xml + "</list>";
}

TEST_F(NetFile, ParsesXmlAndHtmlAndReportsDamage) {
  const ParseCounts xml = ParseBody(Items(50));
  EXPECT_EQ(xml.elements, 51);
  EXPECT_EQ(xml.ends, 1);
  EXPECT_EQ(xml.fatal, "");

  // Capitals still make HTML; the HTML parser adds what the page leaves out.
  const ParseCounts html = ParseBody("<HTML><p>one<p>two</HTML>");
  EXPECT_GE(html.elements, 3);
  EXPECT_EQ(html.fatal, "");

  // A body ending exactly on a block boundary still ends its document.
  std::string exact = "<?xml version=\"1.0\"?><r>";
  exact += std::string(64 + 128 - exact.size() - 4, 'x') + "</r>";
  ASSERT_EQ(exact.size(), 192u);
  const ParseCounts boundary = ParseBody(exact);
  EXPECT_EQ(boundary.elements, 1);
  EXPECT_EQ(boundary.ends, 1);

  // Four bytes or fewer are never parsed.
  const ParseCounts tiny = ParseBody("<a/>");
  EXPECT_EQ(tiny.starts, 0);

  struct Damaged {
    const char* what;
    std::string body;
  };
  static constexpr char kBinary[] = "<?xml \0\x01\xff\xfe garbage";
  const Damaged damaged[] = {
      {"truncated", Items(20).substr(0, 150)},
      {"unclosed", "<?xml version=\"1.0\"?><a><b></a>"},
      {"binary", std::string(kBinary, sizeof kBinary - 1)},
      {"external entity", "<?xml version=\"1.0\"?><!DOCTYPE a [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><a>&e;</a>"},
  };
  for (const Damaged& d : damaged) {
    const ParseCounts parsed = ParseBody(d.body);
    EXPECT_NE(parsed.fatal + parsed.errors, "") << d.what;
  }
}

TEST_F(NetFile, AsynchronousParseCanBeStopped) {
  const ParseCounts whole = ParseBody(Items(2000), true);
  EXPECT_EQ(whole.elements, 2001);

  RecordingHandler handler;
  CXFile file;
  ASSERT_TRUE(file.Open(nullptr, nullptr));
  const std::string body = Items(20000);
  file.Write(body.data(), static_cast<int>(body.size()));
  handler.onElement = [&](int count) {
    if (count == 100) file.CancelParse();
  };
  ASSERT_TRUE(file.Parse(&handler, true));
  file.WaitParse();
  EXPECT_GE(handler.elements, 100);
  EXPECT_LT(handler.elements, 1000);
  // The file is usable again after the stopped parse.
  EXPECT_EQ(ReadAll(file), body);
}

using NetLocal = NetFolder;

TEST_F(NetLocal, OpensReadsRenamesAndDeletesLocalFiles) {
  const fs::path source = m_folder / "plain.txt";
  {
    std::ofstream(source) << "line one\nline two\n";
  }
  CXSession session;
  IXFileRef file;
  session.OpenURL(file, W("file://" + source.string()).c_str(), nullptr, nullptr, 0, 0);
  ASSERT_FALSE(file.IsEmpty());
  EXPECT_EQ(ReadAll(*file), "line one\nline two\n");
  ASSERT_EQ(session.GetConnectionCount(), 1);
  IXConnection* connection = session.GetConnection(0);
  EXPECT_EQ(connection->GetKind(), kXKindLocal);
  IXFileRef same;
  connection->GetFile(same);
  EXPECT_EQ(same.Get(), file.Get());
  file.Release();
  same.Release();
  EXPECT_TRUE(fs::exists(source));  // a named file is never deleted at close

  // A missing file gives an empty reference; a handler on a present file
  // parses it.
  session.OpenURL(file, W("file://" + (m_folder / "absent.xml").string()).c_str(), nullptr, nullptr, 0, 0);
  EXPECT_TRUE(file.IsEmpty());
  const fs::path xml = m_folder / "doc.xml";
  {
    std::ofstream(xml) << Items(300);
  }
  RecordingHandler handler;
  session.OpenURL(file, W("FILE://" + xml.string()).c_str(), nullptr, &handler, 0, 0);
  ASSERT_FALSE(file.IsEmpty());
  file->WaitParse();
  EXPECT_EQ(handler.elements, 301);

  IXLocalConnection* local = session.CreateLocalConnection()->AsLocalConnection();
  const std::u16string from = W(source.string()), to = W((m_folder / "moved.txt").string());
  EXPECT_TRUE(local->RenameFile(from.c_str(), to.c_str()));
  EXPECT_FALSE(local->RenameFile(from.c_str(), nullptr));
  EXPECT_TRUE(local->DeleteFile(to.c_str()));
  EXPECT_FALSE(local->DeleteFile(to.c_str()));
  EXPECT_FALSE(local->DeleteFile(nullptr));
  EXPECT_EQ(local->GetResult(), 1);
}

// The answers of the test server.
void AnswerNetRequest(mvtest::TestServer& server, int client, const std::string& method, const std::string& path) {
  using Server = mvtest::TestServer;
  if (path == "/hello") {
    Server::Send(client, Server::Response("200 OK", "Content-Type: text/plain\r\nX-Tag:   one  \r\n", "hello world"));
  } else if (path == "/tag2") {
    Server::Send(client, Server::Response("200 OK", "X-Tag: two\r\n", "second"));
  } else if (path == "/method") {
    Server::Send(client, Server::Response("200 OK", "", method));
  } else if (path.rfind("/redirect/", 0) == 0) {
    const int left = std::stoi(path.substr(10));
    if (left == 0)
      Server::Send(client, Server::Response("200 OK", "", "arrived"));
    else
      Server::Send(client, Server::Response("302 Found", "Location: /redirect/" + std::to_string(left - 1) + "\r\n", ""));
  } else if (path == "/tofile") {
    Server::Send(client, Server::Response("302 Found", "Location: file:///etc/hostname\r\n", ""));
  } else if (path == "/big") {
    // No declared length: the body runs until the connection closes.
    Server::Send(client, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n");
    for (int i = 0; i < 64 && Server::Send(client, std::string(1024, 'b')); ++i) {
    }
  } else if (path == "/bigdeclared") {
    Server::Send(client, Server::Response("200 OK", "", std::string(65536, 'd')));
  } else if (path == "/xml") {
    Server::Send(client, Server::Response("200 OK", "Content-Type: application/xml\r\n", Items(400)));
  } else if (path == "/slow") {
    // Sends slowly until the client goes away.
    Server::Send(client, "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 10000000\r\n\r\n");
    for (int i = 0; i < 500 && !server.Stopping() && Server::Send(client, std::string(1024, 's')); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } else {
    Server::Send(client, Server::Response("404 Not Found", "", "nope"));
  }
}

class NetHttp : public NetFolder {
 protected:
  void SetUp() override {
    NetFolder::SetUp();
    CLibCURLInterface* curl = AcquireCURLInterface();
    const bool bound = curl->IsBound();
    ReleaseCURLInterface();
    if (!bound) GTEST_SKIP() << "libcurl.so.4 is not installed";
  }

  // Gets `path` on a new connection and waits for the end.
  IXFileRef Fetch(CXSession& session, const std::string& path, RecordingListener& listener,
                  CSAXInterface* handler = nullptr) {
    IXFileRef file;
    session.OpenURL(file, m_server.Url(path).c_str(), &listener, handler, 5, 20);
    if (IXConnection* connection = session.GetConnection(static_cast<unsigned>(session.GetConnectionCount() - 1)))
      connection->WaitForCompletion();
    return file;
  }

  int LastResult(CXSession& session) {
    return session.GetConnection(static_cast<unsigned>(session.GetConnectionCount() - 1))->GetResult();
  }

  mvtest::TestServer m_server{AnswerNetRequest};
};

TEST_F(NetHttp, GetsABodyAndItsHeaders) {
  for (const int limit : {10, 1}) {  // on a worker, and in the caller's thread
    CXSession session;
    session.SetThreadLimit(limit);
    RecordingListener listener;
    IXFileRef file = Fetch(session, "/hello", listener);
    ASSERT_FALSE(file.IsEmpty()) << limit;
    EXPECT_EQ(ReadAll(*file), "hello world");
    const std::vector<std::string> events = listener.Events();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], "start " + mv::Utf16ToUtf8(m_server.Url("/hello")));
    EXPECT_EQ(std::vector<std::string>(events.begin() + 1, events.end()), kSucceeded);
    EXPECT_EQ(LastResult(session), 0);
    EXPECT_EQ(listener.maxReceived, 11);
    EXPECT_EQ(session.GetRunningThreadCount(), 0);

    IXHTTPConnection* http = session.GetConnection(0)->AsHTTPConnection();
    EXPECT_STREQ(http->GetHeader("X-Tag"), "one");
    EXPECT_STREQ(http->GetHeader("Content-Type"), "text/plain");
    EXPECT_EQ(http->GetHeader("x-tag"), nullptr);

    // A second request on the same connection: its own file, the header
    // replaced, the first file still readable through the kept reference.
    IXFileRef second;
    http->Get(second, u"tag2", nullptr);
    http->WaitForCompletion();
    ASSERT_FALSE(second.IsEmpty());
    EXPECT_NE(second.Get(), file.Get());
    EXPECT_EQ(ReadAll(*second), "second");
    EXPECT_EQ(ReadAll(*file), "hello world");
    EXPECT_STREQ(http->GetHeader("X-Tag"), "two");
  }
}

TEST_F(NetHttp, PostThenGetOnOneConnection) {
  CXSession session;
  IXHTTPConnection* http = session.CreateHTTPConnection(m_server.Host().c_str(), 0, nullptr, nullptr)->AsHTTPConnection();
  IXFileRef posted;
  http->Post(posted, u"/method", u"a=1", nullptr);
  http->WaitForCompletion();
  ASSERT_FALSE(posted.IsEmpty());
  EXPECT_EQ(ReadAll(*posted), "POST");
  IXFileRef got;
  http->Get(got, u"/method", nullptr);
  http->WaitForCompletion();
  ASSERT_FALSE(got.IsEmpty());
  EXPECT_EQ(ReadAll(*got), "GET");
}

TEST_F(NetHttp, ErrorsAndBoundsEndTheTransfer) {
  struct Case {
    const char* path;
    int result;
  };
  const Case cases[] = {
      {"/missing", mv::curl::kWriteError},
      {"/redirect/3", 0},
      {"/redirect/12", mv::curl::kTooManyRedirects},  // over the redirection cap
      {"/tofile", 1},                                  // unsupported protocol: no redirection to file:
      {"/big", mv::curl::kWriteError},                 // undeclared length over the size cap
      {"/bigdeclared", mv::curl::kFileSizeExceeded},   // declared length over the size cap
  };
  CXSession session;
  session.SetMaxResponseSize(32 * 1024);
  for (const Case& c : cases) {
    RecordingListener listener;
    IXFileRef file = Fetch(session, c.path, listener);
    ASSERT_FALSE(file.IsEmpty()) << c.path;
    EXPECT_EQ(LastResult(session), c.result) << c.path;
    const std::vector<std::string> events = listener.Events();
    ASSERT_GE(events.size(), 2u) << c.path;
    EXPECT_EQ(events[events.size() - 2], c.result == 0 ? "success" : "error " + std::to_string(c.result));
    EXPECT_EQ(events.back(), "finish");
    if (c.result == 0) {
      EXPECT_EQ(ReadAll(*file), "arrived");
    }
    // Never more than the cap is stored.
    EXPECT_LE(ReadAll(*file).size(), 32u * 1024) << c.path;
  }
}

TEST_F(NetHttp, CancelStopsARunningTransfer) {
  CXSession session;
  RecordingListener listener;
  IXFileRef file;
  session.OpenURL(file, m_server.Url("/slow").c_str(), &listener, nullptr, 5, 60);
  ASSERT_FALSE(file.IsEmpty());
  IXConnection* connection = session.GetConnection(0);
  for (int i = 0; i < 500 && listener.maxReceived == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_GT(listener.maxReceived, 0);
  connection->Cancel();  // returns once the transfer ended
  const std::vector<std::string> events = listener.Events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[1], "cancel");
  EXPECT_NE(connection->GetResult(), 0);
  EXPECT_EQ(events[2], "error " + std::to_string(connection->GetResult()));
  EXPECT_EQ(events[3], "finish");
  EXPECT_EQ(session.GetRunningThreadCount(), 0);
  EXPECT_LT(ReadAll(*file).size(), 10000000u);

  // An idle connection only takes the flag, and the next request clears it.
  connection->Cancel();
  IXFileRef again;
  connection->AsHTTPConnection()->Get(again, u"/hello", nullptr);
  connection->WaitForCompletion();
  EXPECT_EQ(connection->GetResult(), 0);
  EXPECT_EQ(ReadAll(*again), "hello world");
}

TEST_F(NetHttp, StreamsTheBodyIntoAHandler) {
  CXSession session;
  RecordingListener listener;
  RecordingHandler handler;
  IXFileRef file = Fetch(session, "/xml", listener, &handler);
  ASSERT_FALSE(file.IsEmpty());
  EXPECT_EQ(LastResult(session), 0);
  EXPECT_EQ(handler.elements, 401);
  EXPECT_EQ(handler.ends, 1);
  EXPECT_EQ(ReadAll(*file), Items(400));

  // The received file moves to its final name.
  const fs::path target = m_folder / "received.xml";
  EXPECT_TRUE(file->SaveAs(W(target.string()).c_str()));
  file.Release();
  EXPECT_EQ(FileText(target), Items(400));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"received.xml"});
}

TEST_F(NetHttp, SessionEndWaitsForItsTransfers) {
  RecordingListener listener;
  {
    CXSession session;
    IXFileRef file;
    session.OpenURL(file, m_server.Url("/hello").c_str(), &listener, nullptr, 5, 20);
    ASSERT_FALSE(file.IsEmpty());
  }
  const std::vector<std::string> events = listener.Events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "finish");
  // No temporary file outlives the references.
  EXPECT_TRUE(FolderNames().empty());
}

}  // namespace
