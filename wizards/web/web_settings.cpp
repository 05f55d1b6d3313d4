#include "wizards/web/web_settings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/base/utf16.h"
#include "platform/registry/win_registry.h"

namespace mv::wizards::web {

namespace {

// Little-endian packing of the stored record.
class Packer {
 public:
  Packer(std::uint8_t* buffer, std::int32_t size) : m_buffer(buffer), m_size(size) {}
  void Bytes(const void* data, std::int32_t count) {
    if (m_buffer && m_offset + count <= m_size) std::memcpy(m_buffer + m_offset, data, static_cast<std::size_t>(count));
    m_offset += count;
  }
  void Int(std::uint32_t value) {
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    Bytes(bytes, 4);
  }
  void Byte(std::uint8_t value) { Bytes(&value, 1); }
  void Text(const std::u16string& text) {
    for (char16_t c : text) {
      const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8)};
      Bytes(bytes, 2);
    }
  }
  void Double(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Int(static_cast<std::uint32_t>(bits));
    Int(static_cast<std::uint32_t>(bits >> 32));
  }
  std::int32_t Size() const { return m_offset; }

 private:
  std::uint8_t* m_buffer;
  std::int32_t m_size;
  std::int32_t m_offset = 0;
};

class Unpacker {
 public:
  Unpacker(const std::uint8_t* buffer, std::int32_t size) : m_buffer(buffer), m_size(size) {}
  bool Has(std::int64_t count) const { return count >= 0 && m_offset + count <= m_size; }
  std::uint32_t Int() {
    const std::uint8_t* p = m_buffer + m_offset;
    m_offset += 4;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  }
  std::uint8_t Byte() { return m_buffer[m_offset++]; }
  std::u16string Text(std::int32_t length) {
    std::u16string text;
    for (std::int32_t i = 0; i < length; ++i) text += static_cast<char16_t>(m_buffer[m_offset + 2 * i] | (m_buffer[m_offset + 2 * i + 1] << 8));
    m_offset += 2 * length;
    return text;
  }
  double Double() {
    const std::uint64_t low = Int();
    const std::uint64_t high = Int();
    const std::uint64_t bits = low | (high << 32);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }
  std::int32_t Offset() const { return m_offset; }

 private:
  const std::uint8_t* m_buffer;
  std::int32_t m_size;
  std::int32_t m_offset = 0;
};

std::u16string Format(const char* format, const std::u16string& a, const std::u16string& b = {},
                      const std::u16string& c = {}, int number = 0) {
  // Only "%d" and "%s" occur; texts are placed in order.
  std::u16string out;
  const std::u16string* texts[] = {&a, &b, &c};
  int next = 0;
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == 'd') {
      out += Utf8ToUtf16(std::to_string(number));
      ++p;
    } else if (p[0] == '%' && p[1] == 's') {
      if (next < 3) out += *texts[next++];
      ++p;
    } else {
      out += static_cast<char16_t>(static_cast<unsigned char>(*p));
    }
  }
  return out;
}

constexpr int kHistoryKept = 20;

}  // namespace

std::int32_t CWebSettings::Write(std::uint8_t* buffer, std::int32_t size) const {
  // Transfer without load only reads the record.
  auto& self = const_cast<CWebSettings&>(*this);
  const std::int32_t needed = self.Transfer(nullptr, 0, false);
  if (buffer && size >= needed) self.Transfer(buffer, size, false);
  return needed;
}

void CWebScannerSettings::SetDefaults() { *this = CWebScannerSettings{}; }

std::int32_t CWebScannerSettings::Transfer(std::uint8_t* buffer, std::int32_t size, bool load) {
  if (load) {
    if (!buffer) return 0;
    Unpacker in(buffer, size);
    if (!in.Has(8)) return 0;
    const auto newDepth = static_cast<std::int32_t>(in.Int());
    const auto userLength = static_cast<std::int32_t>(in.Int());
    if (userLength < 0 || !in.Has(2LL * userLength + 4)) return 0;
    std::u16string newUser = in.Text(userLength);
    const auto passwordLength = static_cast<std::int32_t>(in.Int());
    if (passwordLength < 0 || !in.Has(2LL * passwordLength + 40)) return 0;
    password = in.Text(passwordLength);
    userName = std::move(newUser);
    depth = newDepth;
    rememberPassword = userLength > 0;
    openHtmlResult = in.Byte() != 0;
    shapeText = in.Byte();
    sizeVaries = in.Byte() != 0;
    for (double& scale : sizeScales) scale = in.Double();
    layout = in.Byte();
    flags = in.Int();
    return in.Offset();
  }
  Packer out(buffer, size);
  const std::u16string storedUser = rememberPassword ? userName : std::u16string();
  const std::u16string storedPassword = rememberPassword ? password : std::u16string();
  out.Int(static_cast<std::uint32_t>(depth));
  out.Int(static_cast<std::uint32_t>(storedUser.size()));
  out.Text(storedUser);
  out.Int(static_cast<std::uint32_t>(storedPassword.size()));
  out.Text(storedPassword);
  out.Byte(openHtmlResult ? 1 : 0);
  out.Byte(static_cast<std::uint8_t>(shapeText));
  out.Byte(sizeVaries ? 1 : 0);
  for (double scale : sizeScales) out.Double(scale);
  out.Byte(static_cast<std::uint8_t>(layout));
  out.Int(flags);
  return out.Size();
}

std::u16string CWebScannerSettings::Summary() const {
  static const char16_t* const kLayouts[] = {u"Flowchart", u"Tree", u"Circular"};
  const std::u16string logon = userName.empty() ? u"Anonymous logon\n\t" : u"";
  const std::u16string filter = flags == kDefaultFlags ? u"Default" : u"Custom";
  const std::u16string layoutName = layout >= 0 && layout <= 2 ? kLayouts[layout] : u"";
  return Format("Settings:\n\tDepth level: %d\n\t%s%s filter\n\tLayout: %s", logon, filter, layoutName, depth);
}

std::int32_t CWebBuilderSettings::Transfer(std::uint8_t* buffer, std::int32_t size, bool load) {
  if (load) {
    if (!buffer || size < 4) return 0;
    Unpacker in(buffer, size);
    templateFlags = static_cast<std::int32_t>(in.Int());
    return 4;
  }
  Packer out(buffer, size);
  out.Int(static_cast<std::uint32_t>(templateFlags));
  out.Int(0);
  return out.Size();
}

std::u16string CWebBuilderSettings::Summary() const {
  return Format("Settings:\n\t%s template settings", templateFlags == kDefaultFlags ? u"Default" : u"Custom");
}

const char16_t* WebWizardKey(int mode) {
  return mode == kBuilderMode ? u"Software\\Halvard\\Mavelin Wizards\\Web Builder"
                              : u"Software\\Halvard\\Mavelin Wizards\\Web Scanner";
}

std::u16string HistoryValueName(int mode, int number) {
  return (mode == kBuilderMode ? u"PATH " : u"URL ") + Utf8ToUtf16(std::to_string(number));
}

void LoadWebWizardState(int mode, std::vector<std::u16string>& history, CWebSettings& settings) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, WebWizardKey(mode), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  for (int n = 1;; ++n) {
    const std::u16string name = HistoryValueName(mode, n);
    DWORD type = 0, size = 0;
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ) break;
    std::vector<std::uint8_t> data(size);
    if (RegQueryValueExW(key, name.c_str(), nullptr, &type, data.data(), &size) != ERROR_SUCCESS) break;
    std::u16string text;
    for (DWORD i = 0; i + 1 < size; i += 2) {
      const auto c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
      if (c == 0) break;
      text += c;
    }
    history.push_back(std::move(text));
  }
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, u"Settings", nullptr, &type, nullptr, &size) == ERROR_SUCCESS && type == REG_BINARY) {
    std::vector<std::uint8_t> data(size);
    if (RegQueryValueExW(key, u"Settings", nullptr, &type, data.data(), &size) == ERROR_SUCCESS)
      settings.Transfer(data.data(), static_cast<std::int32_t>(size), true);
  }
  RegCloseKey(key);
}

void SaveWebWizardState(int mode, const std::u16string& entered, const std::vector<std::u16string>& history,
                        const CWebSettings& settings) {
  RegDeleteTreeW(HKEY_CURRENT_USER, WebWizardKey(mode));
  HKEY key = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, WebWizardKey(mode), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
      ERROR_SUCCESS)
    return;
  const auto writeText = [&](int number, const std::u16string& text) {
    std::vector<std::uint8_t> data;
    for (char16_t c : text) {
      data.push_back(static_cast<std::uint8_t>(c));
      data.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    RegSetValueExW(key, HistoryValueName(mode, number).c_str(), 0, REG_SZ, data.data(), static_cast<DWORD>(data.size()));
  };
  int n = 1;
  if (!entered.empty()) writeText(n++, entered);
  const std::size_t kept = std::min<std::size_t>(history.size(), kHistoryKept);
  for (std::size_t i = 0; i < kept; ++i)
    if (history[i] != entered) writeText(n++, history[i]);
  std::vector<std::uint8_t> record(static_cast<std::size_t>(settings.Write(nullptr, 0)));
  settings.Write(record.data(), static_cast<std::int32_t>(record.size()));
  RegSetValueExW(key, u"Settings", 0, REG_BINARY, record.data(), static_cast<DWORD>(record.size()));
  RegCloseKey(key);
}

}  // namespace mv::wizards::web
