// The internet session and page file of the legacy crawler, over the
// transfer library (libcurl, bound at run time by name). Only http and https
// pages are fetched, redirects included; a page is read whole, up to a
// bound, and handed out line by line.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "wizards/legacy/url_parts.h"

namespace mv::wizards {

// Opening or reading a page failed (the session's internet exception).
class CXInetError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CXIFile {
 public:
  CXIFile(std::string address, std::string body) : m_address(std::move(address)), m_body(std::move(body)) {}
  virtual ~CXIFile() = default;

  const std::string& GetFilePath() const { return m_address; }
  // The next line without its end (a carriage return, a line feed or both);
  // false at the end of the page.
  virtual bool ReadString(std::string& line);
  virtual void Close() { m_body.clear(), m_read = 0; }

 private:
  std::string m_address;
  std::string m_body;
  std::size_t m_read = 0;
};

class CXInet {
 public:
  explicit CXInet(std::string agent) : m_agent(std::move(agent)) {}
  virtual ~CXInet() = default;

  // The page at the joined parts: null for an address of another service;
  // throws CXInetError when the page cannot be fetched (no answer, an error
  // status, a redirect to another scheme, a page over the size bound).
  std::unique_ptr<CXIFile> OpenByParts(const UrlParts& parts);
  // Polled while a page is fetched: true abandons the transfer (the user's
  // Stop must not wait for a slow server).
  void SetAbortCheck(std::function<bool()> check) { m_abort = std::move(check); }

  // Bounds of one page.
  static constexpr long kMaxPageBytes = 8L << 20;
  static constexpr long kTimeoutSeconds = 60;

 private:
  std::string m_agent;
  std::function<bool()> m_abort;
};

}  // namespace mv::wizards
