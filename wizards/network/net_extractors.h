// The network scanner's view of one resource record: its names, its
// server's addresses, types and version, its comment; the kernels that read
// server information through the system's server library, and the selector
// that gives each record its item type.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/net_enum.h"
#include "platform/net/server_library.h"
#include "platform/net/system_version.h"
#include "wizards/chart/network_collector.h"
#include "wizards/network/net_names.h"

namespace mv::wizards::network {

// Item type codes of network resources.
enum NetTypeCode : std::int32_t {
  kGroupType = 30,
  kServerType = 31,
  kDiskType = 32,
  kNetworkType = 33,
  kPrinterType = 34,
  kDomainType = 35,
  kUnknownNetType = 36,
};

class WinNetTypeSelector : public TypeSelector {
 public:
  virtual std::int32_t Select(const NETRESOURCEW& resource) const = 0;
  // Asked only for the web's unknown code, which no network item has: a
  // name alone does not tell a resource's kind.
  std::int32_t SelectType(const std::u16string&) const override { return kUnknownNetType; }
};

class StdWinNetSelector : public WinNetTypeSelector {
 public:
  std::int32_t Select(const NETRESOURCEW& resource) const override;
};

// The server-type bits as text: each set bit's text and ";", lowest first.
std::u16string ServerTypesText(std::uint32_t typeWord);

class WinNetExtractorKernel;

class NetExtractor {
 public:
  // `names` null: a LastWordExtractor.
  NetExtractor(const NETRESOURCEW& resource, WinNetExtractorKernel* kernel, const NameExtractor* names);
  virtual ~NetExtractor() = default;
  NetExtractor(const NetExtractor&) = delete;
  NetExtractor& operator=(const NetExtractor&) = delete;

  virtual std::u16string FullName() const;
  virtual std::u16string ShortName() const;
  virtual std::u16string IpAddresses() const;
  // Nothing when the kernel's library is missing; reads the server
  // information that Version then reports and releases.
  virtual std::optional<std::u16string> ServerTypes();
  virtual std::optional<std::u16string> Version();
  virtual std::optional<std::u16string> Comment() const;
  // The server-type word, 0 on failure.
  virtual std::uint32_t ReadServerInfo(const std::u16string& name) = 0;
  virtual void ReleaseServerInfo() = 0;

 protected:
  // Major and minor version of the information read last, when held.
  virtual std::optional<std::pair<std::uint32_t, std::uint32_t>> HeldVersion() const = 0;

  const NETRESOURCEW& m_resource;
  WinNetExtractorKernel* m_kernel;

 private:
  LastWordExtractor m_lastWord;
  const NameExtractor* m_names;
};

// Names, addresses and comments; no server information (no kernel).
class WinNetExtractor : public NetExtractor {
 public:
  using NetExtractor::NetExtractor;
  std::uint32_t ReadServerInfo(const std::u16string&) override { return 0; }
  void ReleaseServerInfo() override {}

 protected:
  std::optional<std::pair<std::uint32_t, std::uint32_t>> HeldVersion() const override { return std::nullopt; }
};

class WinNTNetKernel;
class Win98NetKernel;

class WinNTNetExtractor : public WinNetExtractor {
 public:
  WinNTNetExtractor(const NETRESOURCEW& resource, WinNTNetKernel& kernel);
  ~WinNTNetExtractor() override { ReleaseServerInfo(); }
  std::uint32_t ReadServerInfo(const std::u16string& name) override;
  void ReleaseServerInfo() override;

 protected:
  std::optional<std::pair<std::uint32_t, std::uint32_t>> HeldVersion() const override;

 private:
  WinNTNetKernel& m_nt;
  SERVER_INFO_101* m_info = nullptr;
};

class Win98NetExtractor : public WinNetExtractor {
 public:
  Win98NetExtractor(const NETRESOURCEW& resource, Win98NetKernel& kernel);
  ~Win98NetExtractor() override { ReleaseServerInfo(); }
  std::uint32_t ReadServerInfo(const std::u16string& name) override;
  void ReleaseServerInfo() override;

 protected:
  std::optional<std::pair<std::uint32_t, std::uint32_t>> HeldVersion() const override;

 private:
  Win98NetKernel& m_9x;
  server_info_1* m_info = nullptr;
};

// Loads one system library by name for its life.
class WinNetExtractorKernel {
 public:
  explicit WinNetExtractorKernel(const char16_t* libraryName);
  virtual ~WinNetExtractorKernel() = default;
  bool Loaded() const { return m_library != nullptr; }
  // The library and every entry point the kernel needs are there.
  virtual bool Bound() const = 0;
  virtual std::unique_ptr<NetExtractor> CreateExtractor(const NETRESOURCEW& resource) = 0;

 protected:
  std::unique_ptr<mv::net::SystemLibrary> m_library;
};

class WinNTNetKernel : public WinNetExtractorKernel {
 public:
  WinNTNetKernel();
  bool Bound() const override { return m_getInfo && m_allocate && m_free; }
  std::unique_ptr<NetExtractor> CreateExtractor(const NETRESOURCEW& resource) override;
  // The level-101 information of the server, to be freed with Free; null
  // when the call fails (its result in `status`).
  SERVER_INFO_101* GetInfo(const std::u16string& name, DWORD& status) const;
  void Free(SERVER_INFO_101* info) const;

  NetServerGetInfoFn m_getInfo = nullptr;
  NetApiBufferAllocateFn m_allocate = nullptr;
  NetApiBufferFreeFn m_free = nullptr;
};

class Win98NetKernel : public WinNetExtractorKernel {
 public:
  Win98NetKernel();
  bool Bound() const override { return m_getInfo != nullptr; }
  std::unique_ptr<NetExtractor> CreateExtractor(const NETRESOURCEW& resource) override;
  // The level-1 information, asked for its size first; to be released
  // with std::free. Null when a call fails (the last result in `status`).
  server_info_1* GetInfo(const std::u16string& name, DWORD& status) const;

  NetServerGetInfo9xFn m_getInfo = nullptr;
};

// The kernel for the platform of `version`: NT gets the current library's,
// every other platform the older one's; null without a version.
std::unique_ptr<WinNetExtractorKernel> CreateNetKernel(const OSVERSIONINFOW* version);
// The system's version, or null when the query fails.
const OSVERSIONINFOW* QuerySystemVersion(OSVERSIONINFOW& version);

// The kernel for the system's platform: NT gets the current library's,
// every other platform the older one's; a failed version query none.
class WinNetFactory : public NetFactory {
 public:
  // Asks the system for its version.
  WinNetFactory();
  // `version` null: the version query failed.
  explicit WinNetFactory(const OSVERSIONINFOW* version);

  // Without a kernel the extractor reads no server information.
  std::unique_ptr<NetExtractor> CreateExtractor(const NETRESOURCEW& resource);
  WinNetExtractorKernel* Kernel() const { return m_kernel.get(); }

 private:
  std::unique_ptr<WinNetExtractorKernel> m_kernel;
};

}  // namespace mv::wizards::network
