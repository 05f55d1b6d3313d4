#include "wizards/legacy/legacy_internet.h"

#include <memory>
#include <mutex>

#include "platform/base/shared_library.h"

namespace mv::wizards {
namespace {

// Option and information numbers of the transfer library's stable ABI.
enum CurlOption : int {
  kCurlTimeout = 13,
  kCurlFailOnError = 45,
  kCurlFollowLocation = 52,
  kCurlMaxRedirs = 68,
  kCurlConnectTimeout = 78,
  kCurlNoSignal = 99,
  kCurlWriteData = 10001,
  kCurlUrl = 10002,
  kCurlUserAgent = 10018,
  kCurlErrorBuffer = 10010,
  kCurlProtocols = 10318,
  kCurlRedirProtocols = 10319,
  kCurlWriteFunction = 20011,
  kCurlMaxFileSize = 30117,
  kCurlNoProgress = 43,
  kCurlXferInfoData = 10057,
  kCurlXferInfoFunction = 20219,
};
constexpr long kCurlGlobalDefault = 3;

using CurlWriteFn = std::size_t (*)(char*, std::size_t, std::size_t, void*);
using CurlXferInfoFn = int (*)(void*, long long, long long, long long, long long);

struct CurlBinding {
  std::unique_ptr<SharedLibrary> library;
  void* (*easyInit)() = nullptr;
  int (*setOpt)(void*, int, ...) = nullptr;
  int (*perform)(void*) = nullptr;
  void (*easyCleanup)(void*) = nullptr;
  const char* (*strError)(int) = nullptr;
  std::string error;
};

template <typename Fn>
bool BindCurlFunction(const SharedLibrary& library, Fn& entry, const char* name) {
  Result<Fn> bound = library.Function<Fn>(name);
  if (bound.ok()) entry = bound.value();
  return bound.ok();
}

// One binding for the process, made on first use and kept mapped: the
// library's start-up data must outlive every transfer.
const CurlBinding& Curl() {
  static const CurlBinding binding = [] {
    CurlBinding curl;
    Result<std::unique_ptr<SharedLibrary>> loaded = SharedLibrary::Load("libcurl.so.4", true);
    if (!loaded.ok()) {
      curl.error = "The transfer library libcurl.so.4 could not be loaded.";
      return curl;
    }
    curl.library = std::move(loaded).value();
    int (*globalInit)(long) = nullptr;
    const bool bound = BindCurlFunction(*curl.library, globalInit, "curl_global_init") &&
                       BindCurlFunction(*curl.library, curl.easyInit, "curl_easy_init") &&
                       BindCurlFunction(*curl.library, curl.setOpt, "curl_easy_setopt") &&
                       BindCurlFunction(*curl.library, curl.perform, "curl_easy_perform") &&
                       BindCurlFunction(*curl.library, curl.easyCleanup, "curl_easy_cleanup") &&
                       BindCurlFunction(*curl.library, curl.strError, "curl_easy_strerror");
    if (!bound) {
      curl.easyInit = nullptr;
      curl.error = "The transfer library lacks its easy interface.";
      return curl;
    }
    globalInit(kCurlGlobalDefault);
    return curl;
  }();
  return binding;
}

struct PageSink {
  std::string body;
};

std::size_t CollectPage(char* data, std::size_t size, std::size_t count, void* sink) {
  PageSink& page = *static_cast<PageSink*>(sink);
  const std::size_t bytes = size * count;
  if (page.body.size() + bytes > static_cast<std::size_t>(CXInet::kMaxPageBytes)) return 0;  // aborts the transfer
  page.body.append(data, bytes);
  return bytes;
}

// Non-zero aborts the transfer.
int PollAbort(void* check, long long, long long, long long, long long) {
  return (*static_cast<const std::function<bool()>*>(check))() ? 1 : 0;
}

}  // namespace

bool CXIFile::ReadString(std::string& line) {
  if (m_read >= m_body.size()) return false;
  const std::size_t end = std::min(m_body.find_first_of("\r\n", m_read), m_body.size());
  line.assign(m_body, m_read, end - m_read);
  m_read = end;
  if (m_read < m_body.size() && m_body[m_read] == '\r') ++m_read;
  if (m_read < m_body.size() && m_body[m_read] == '\n') ++m_read;
  return true;
}

std::unique_ptr<CXIFile> CXInet::OpenByParts(const UrlParts& parts) {
  if (parts.scheme != "http://" && parts.scheme != "https://") return nullptr;
  const std::string address = parts.Joined();
  if (address.find('\0') != std::string::npos) throw CXInetError("an address holding a null character");
  const CurlBinding& curl = Curl();
  if (curl.easyInit == nullptr) throw CXInetError(curl.error);
  std::unique_ptr<void, void (*)(void*)> handle(curl.easyInit(), curl.easyCleanup);
  if (!handle) throw CXInetError("the transfer library could not start a request");
  void* h = handle.get();
  PageSink page;
  char errorText[256] = {};
  curl.setOpt(h, kCurlErrorBuffer, errorText);
  curl.setOpt(h, kCurlUrl, address.c_str());
  curl.setOpt(h, kCurlUserAgent, m_agent.c_str());
  // Pages and their redirects stay on http and https.
  curl.setOpt(h, kCurlProtocols, "http,https");
  curl.setOpt(h, kCurlRedirProtocols, "http,https");
  curl.setOpt(h, kCurlFollowLocation, 1L);
  curl.setOpt(h, kCurlMaxRedirs, 10L);
  curl.setOpt(h, kCurlFailOnError, 1L);
  curl.setOpt(h, kCurlNoSignal, 1L);
  curl.setOpt(h, kCurlConnectTimeout, 20L);
  curl.setOpt(h, kCurlTimeout, kTimeoutSeconds);
  curl.setOpt(h, kCurlMaxFileSize, static_cast<long long>(kMaxPageBytes));
  curl.setOpt(h, kCurlWriteFunction, static_cast<CurlWriteFn>(&CollectPage));
  curl.setOpt(h, kCurlWriteData, static_cast<void*>(&page));
  if (m_abort) {
    curl.setOpt(h, kCurlNoProgress, 0L);
    curl.setOpt(h, kCurlXferInfoFunction, static_cast<CurlXferInfoFn>(&PollAbort));
    curl.setOpt(h, kCurlXferInfoData, static_cast<const void*>(&m_abort));
  }
  const int code = curl.perform(h);
  if (code != 0) throw CXInetError(errorText[0] != '\0' ? errorText : curl.strError(code));
  return std::make_unique<CXIFile>(address, std::move(page.body));
}

}  // namespace mv::wizards
