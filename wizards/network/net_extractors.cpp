#include "wizards/network/net_extractors.h"

#include <cstdio>
#include <cstdlib>

#include "platform/base/utf16.h"
#include "wizards/legacy/ansi_text.h"

namespace mv::wizards::network {

namespace {

struct ServerTypeName {
  std::uint32_t bit;
  const char16_t* text;
};

// Bits without an entry add nothing but their ";".
constexpr ServerTypeName kServerTypeNames[] = {
    {0x1, u" Workstation"},
    {0x2, u" Server "},
    {0x4, u" MS SQL Server "},
    {0x8, u" domain controller "},
    {0x10, u" Backup domain controller "},
    {0x20, u" Timesource"},
    {0x40, u" AppleFileProtocol"},
    {0x80, u" Novell"},
    {0x100, u" LAN Manager 2.x domain member "},
    {0x200, u" PrintQServer"},
    {0x400, u" dial-in service "},
    {0x800, u" Xenix server "},
    {0x1000, u" WinNT Server"},
    {0x2000, u" Windows2Workgroups "},
    {0x4000, u" MS sharing for NetWare "},
    {0x8000, u" WinNT(not domain controller) "},
    {0x10000, u" PotentBrowser "},
    {0x20000, u" PotentBrowser backup "},
    {0x40000, u" MasterBrowser "},
    {0x80000, u" MasterBrowser "},
    {0x400000, u" Win98 "},
    {0x1000000, u""},
    {0x2000000, u" Terminal Server "},
    {0x4000000, u""},
    {0x40000000, u" browse server"},
    {0x80000000, u" Primary domain "},
};

std::u16string Copy(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

std::u16string VersionText(std::uint32_t major, std::uint32_t minor) {
  char text[32];
  std::snprintf(text, sizeof text, "%d.%d", static_cast<int>(major), static_cast<int>(minor));
  return Utf8ToUtf16(text);
}

}  // namespace

std::int32_t StdWinNetSelector::Select(const NETRESOURCEW& resource) const {
  if (resource.dwType == RESOURCETYPE_DISK) return kDiskType;
  if (resource.dwType == RESOURCETYPE_PRINT) return kPrinterType;
  switch (resource.dwDisplayType) {
    case RESOURCEDISPLAYTYPE_DOMAIN:
      return kDomainType;
    case RESOURCEDISPLAYTYPE_GENERIC:
    case RESOURCEDISPLAYTYPE_SERVER:
    case RESOURCEDISPLAYTYPE_SHARE:
      return kServerType;
    default:
      return kGroupType;
  }
}

std::u16string ServerTypesText(std::uint32_t typeWord) {
  std::u16string text;
  for (int shift = 0; shift < 32; ++shift) {
    const std::uint32_t bit = std::uint32_t{1} << shift;
    if ((typeWord & bit) == 0) continue;
    for (const ServerTypeName& name : kServerTypeNames)
      if (name.bit == bit) text += name.text;
    text += u';';
  }
  return text;
}

NetExtractor::NetExtractor(const NETRESOURCEW& resource, WinNetExtractorKernel* kernel, const NameExtractor* names)
    : m_resource(resource), m_kernel(kernel), m_names(names) {}

std::u16string NetExtractor::FullName() const { return Copy(m_resource.lpRemoteName); }

std::u16string NetExtractor::ShortName() const {
  if (!m_resource.lpRemoteName) return u"invalid name";
  return (m_names ? *m_names : static_cast<const NameExtractor&>(m_lastWord)).Extract(m_resource.lpRemoteName);
}

std::u16string NetExtractor::IpAddresses() const {
  std::string text;
  for (const mv::net::Ipv4Address& address : ServerAddresses(m_resource.lpRemoteName)) {
    if (!text.empty()) text += ',';
    text += DottedAddress(address);
  }
  return Utf8ToUtf16(text);
}

std::optional<std::u16string> NetExtractor::ServerTypes() {
  if (!m_kernel || !m_kernel->Bound()) return std::nullopt;
  return ServerTypesText(ReadServerInfo(Copy(m_resource.lpRemoteName)));
}

std::optional<std::u16string> NetExtractor::Version() {
  const auto held = HeldVersion();
  ReleaseServerInfo();
  if (!held) return std::nullopt;
  return VersionText(held->first, held->second);
}

std::optional<std::u16string> NetExtractor::Comment() const {
  if (!m_resource.lpComment) return std::nullopt;
  return std::u16string(m_resource.lpComment);
}

WinNTNetExtractor::WinNTNetExtractor(const NETRESOURCEW& resource, WinNTNetKernel& kernel)
    : WinNetExtractor(resource, &kernel, nullptr), m_nt(kernel) {}

std::uint32_t WinNTNetExtractor::ReadServerInfo(const std::u16string& name) {
  ReleaseServerInfo();
  DWORD status = 0;
  m_info = m_nt.GetInfo(name, status);
  return m_info ? m_info->sv101_type : 0;
}

void WinNTNetExtractor::ReleaseServerInfo() {
  m_nt.Free(m_info);
  m_info = nullptr;
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> WinNTNetExtractor::HeldVersion() const {
  if (!m_info) return std::nullopt;
  return std::make_pair(m_info->sv101_version_major, m_info->sv101_version_minor);
}

Win98NetExtractor::Win98NetExtractor(const NETRESOURCEW& resource, Win98NetKernel& kernel)
    : WinNetExtractor(resource, &kernel, nullptr), m_9x(kernel) {}

std::uint32_t Win98NetExtractor::ReadServerInfo(const std::u16string& name) {
  ReleaseServerInfo();
  DWORD status = 0;
  m_info = m_9x.GetInfo(name, status);
  return m_info ? m_info->sv1_type : 0;
}

void Win98NetExtractor::ReleaseServerInfo() {
  std::free(m_info);
  m_info = nullptr;
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> Win98NetExtractor::HeldVersion() const {
  if (!m_info) return std::nullopt;
  return std::make_pair<std::uint32_t, std::uint32_t>(m_info->sv1_version_major, m_info->sv1_version_minor);
}

WinNetExtractorKernel::WinNetExtractorKernel(const char16_t* libraryName)
    : m_library(mv::net::SystemLibrary::Load(libraryName)) {}

WinNTNetKernel::WinNTNetKernel() : WinNetExtractorKernel(u"Netapi32.dll") {
  if (!m_library) return;
  m_getInfo = reinterpret_cast<NetServerGetInfoFn>(m_library->Procedure("NetServerGetInfo"));
  m_allocate = reinterpret_cast<NetApiBufferAllocateFn>(m_library->Procedure("NetApiBufferAllocate"));
  m_free = reinterpret_cast<NetApiBufferFreeFn>(m_library->Procedure("NetApiBufferFree"));
}

SERVER_INFO_101* WinNTNetKernel::GetInfo(const std::u16string& name, DWORD& status) const {
  if (!Bound()) return nullptr;
  BYTE* buffer = nullptr;
  status = m_getInfo(name.c_str(), 101, &buffer);
  if (status != NERR_Success || !buffer) return nullptr;
  return reinterpret_cast<SERVER_INFO_101*>(buffer);
}

void WinNTNetKernel::Free(SERVER_INFO_101* info) const {
  if (info && m_free) m_free(info);
}

std::unique_ptr<NetExtractor> WinNTNetKernel::CreateExtractor(const NETRESOURCEW& resource) {
  return std::make_unique<WinNTNetExtractor>(resource, *this);
}

Win98NetKernel::Win98NetKernel() : WinNetExtractorKernel(u"Svrapi.dll") {
  if (m_library) m_getInfo = reinterpret_cast<NetServerGetInfo9xFn>(m_library->Procedure("NetServerGetInfo"));
}

server_info_1* Win98NetKernel::GetInfo(const std::u16string& name, DWORD& status) const {
  if (!Bound()) return nullptr;
  const std::string narrow = WideToAnsi(name);
  USHORT needed = 0;
  status = m_getInfo(narrow.c_str(), 1, nullptr, 0, &needed);
  if (status != NERR_BufTooSmall || needed < sizeof(server_info_1)) return nullptr;
  // The record leads the block, so it takes the record's alignment.
  auto* block = static_cast<server_info_1*>(std::calloc(1, needed));
  if (!block) return nullptr;
  status = m_getInfo(narrow.c_str(), 1, reinterpret_cast<char*>(block), needed, &needed);
  if (status != NERR_Success) {
    std::free(block);
    return nullptr;
  }
  return block;
}

std::unique_ptr<NetExtractor> Win98NetKernel::CreateExtractor(const NETRESOURCEW& resource) {
  return std::make_unique<Win98NetExtractor>(resource, *this);
}

std::unique_ptr<WinNetExtractorKernel> CreateNetKernel(const OSVERSIONINFOW* version) {
  if (!version) return nullptr;
  if (version->dwPlatformId == VER_PLATFORM_WIN32_NT) return std::make_unique<WinNTNetKernel>();
  return std::make_unique<Win98NetKernel>();
}

const OSVERSIONINFOW* QuerySystemVersion(OSVERSIONINFOW& version) {
  version = OSVERSIONINFOW{};
  version.dwOSVersionInfoSize = sizeof version;
  return GetVersionExW(&version) ? &version : nullptr;
}

WinNetFactory::WinNetFactory() {
  OSVERSIONINFOW version;
  m_kernel = CreateNetKernel(QuerySystemVersion(version));
}

WinNetFactory::WinNetFactory(const OSVERSIONINFOW* version) : m_kernel(CreateNetKernel(version)) {}

std::unique_ptr<NetExtractor> WinNetFactory::CreateExtractor(const NETRESOURCEW& resource) {
  if (m_kernel) return m_kernel->CreateExtractor(resource);
  return std::make_unique<WinNetExtractor>(resource, nullptr, nullptr);
}

}  // namespace mv::wizards::network
