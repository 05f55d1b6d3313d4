// The split form of one URL: scheme, host, user, password and path (each null
// when absent) and the port (0 when absent). Without a user part a colon and
// port stay in the host text, which carries them into the URL the connection
// builds.
#pragma once

#include <string>

class CURLParser {
 public:
  CURLParser() = default;
  explicit CURLParser(const char16_t* url) { Parse(url); }

  // Replaces what was split before; a null URL leaves every part absent.
  void Parse(const char16_t* url);

  const char16_t* GetScheme() const { return Part(m_scheme); }
  const char16_t* GetHost() const { return Part(m_host); }
  const char16_t* GetUser() const { return Part(m_user); }
  const char16_t* GetPassword() const { return Part(m_password); }
  // Without the leading slash.
  const char16_t* GetPath() const { return Part(m_path); }
  int GetPort() const { return m_port; }

 private:
  static const char16_t* Part(const std::u16string& text) { return text.empty() ? nullptr : text.c_str(); }

  std::u16string m_scheme;
  std::u16string m_host;
  std::u16string m_user;
  std::u16string m_password;
  std::u16string m_path;
  int m_port = 0;
};
