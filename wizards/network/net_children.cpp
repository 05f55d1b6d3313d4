#include "wizards/network/net_children.h"

#include <cstring>
#include <new>

#include "wizards/network/net_extractors.h"

namespace mv::wizards::network {

WinNetChildren::WinNetChildren(WinNetItem* parent, std::int32_t firstNumber, RootNetItem& root,
                               WinNetFactory& itemFactory, const WinNetTypeSelector& selector, NetProgress* progress,
                               const StopFlag& stop) {
  if (stop) return;
  if (!Enumerate(parent ? parent->Resource() : nullptr)) return;
  ShapePTree* under = parent ? static_cast<ShapePTree*>(parent) : &root;
  for (std::size_t i = 0; i < m_records.size() && !stop; ++i) {
    const NETRESOURCEW& record = *m_records[i];
    std::unique_ptr<NetExtractor> extractor = itemFactory.CreateExtractor(record);
    const std::int32_t type = selector.Select(record);
    auto item = std::make_unique<WinNetItem>(firstNumber + static_cast<std::int32_t>(i), under, extractor->FullName(),
                                             extractor->ShortName(), type, &record);
    if (record.dwDisplayType == RESOURCEDISPLAYTYPE_SERVER) {
      item->ipList = extractor->IpAddresses();
      item->serverType = extractor->ServerTypes();
      item->serverVersion = extractor->Version();
    }
    item->comment = extractor->Comment();
    if (progress) progress->Count(type);
    m_items.push_back(item.get());
    m_owned.push_back(std::move(item));
  }
}

bool WinNetChildren::Enumerate(const NETRESOURCEW* start) {
  HNETENUM enumeration = nullptr;
  if (WNetOpenEnumW(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, RESOURCEUSAGE_ALL, start, &enumeration) != NO_ERROR)
    return false;
  for (;;) {
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[static_cast<std::size_t>(m_bufferSize)]);
    if (!buffer) break;
    DWORD count = 0xFFFFFFFF, size = static_cast<DWORD>(m_bufferSize);
    const DWORD result = WNetEnumResourceW(enumeration, &count, buffer.get(), &size);
    if (result == static_cast<DWORD>(ERROR_MORE_DATA)) {
      // Not even one record fits: twice what it needs, then read again.
      if (size > 0x20000000u) break;
      m_bufferSize = static_cast<std::int32_t>(size * 2);
      continue;
    }
    if (result != NO_ERROR) break;
    const auto* records = reinterpret_cast<const NETRESOURCEW*>(buffer.get());
    for (DWORD i = 0; i < count; ++i) m_records.push_back(records + i);
    m_buffers.push_back(std::move(buffer));
  }
  WNetCloseEnum(enumeration);
  return true;
}

std::unique_ptr<Iterator> WinNetChildren::CreateIterator() const {
  return std::make_unique<BufIterator>(m_items.data(), Count());
}

std::unique_ptr<Store> WinNetChildrenFactory::CreateChildren(NetItem* parent, std::int32_t firstNumber,
                                                             RootNetItem& root, NetFactory& itemFactory,
                                                             const TypeSelector* selector, NetProgress* progress,
                                                             const StopFlag& stop) {
  auto* container = dynamic_cast<WinNetItem*>(parent);
  if (parent && (parent->Kind() != 1 || !container)) return nullptr;
  auto* factory = dynamic_cast<WinNetFactory*>(&itemFactory);
  if (!factory) return nullptr;
  static const StdWinNetSelector standard;
  const auto* chosen = dynamic_cast<const WinNetTypeSelector*>(selector);
  return std::make_unique<WinNetChildren>(container, firstNumber, root, *factory, chosen ? *chosen : standard,
                                          progress, stop);
}

}  // namespace mv::wizards::network
