// The children of one network container: the records of its enumeration,
// each made an item with its names, server details and comment.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/net/net_enum.h"
#include "wizards/chart/network_collector.h"

namespace mv::wizards::network {

class WinNetFactory;
class WinNetTypeSelector;

// An item of a network resource; its record lives in the enumeration
// buffers of its parent's children.
class WinNetItem : public NetItem {
 public:
  WinNetItem(std::int32_t number, ShapePTree* parent, std::u16string name, std::u16string caption,
             std::int32_t type, const NETRESOURCEW* resource)
      : NetItem(number, parent, std::move(name), std::move(caption), nullptr, type), m_resource(resource) {}
  const NETRESOURCEW* Resource() const { return m_resource; }

 private:
  const NETRESOURCEW* m_resource;
};

class NetChildren : public Store {};

class WinNetChildren : public NetChildren {
 public:
  static constexpr std::int32_t kFirstBufferSize = 16384;

  // Enumerates `parent` (null: the top of the network) at once.
  WinNetChildren(WinNetItem* parent, std::int32_t firstNumber, RootNetItem& root, WinNetFactory& itemFactory,
                 const WinNetTypeSelector& selector, NetProgress* progress, const StopFlag& stop);

  std::unique_ptr<Iterator> CreateIterator() const override;
  std::int32_t Count() const override { return static_cast<std::int32_t>(m_items.size()); }

 private:
  // Reads every batch of the enumeration; false when it cannot be opened.
  bool Enumerate(const NETRESOURCEW* start);

  std::int32_t m_bufferSize = kFirstBufferSize;
  // One buffer a batch: the items point into all of them.
  std::vector<std::unique_ptr<unsigned char[]>> m_buffers;
  std::vector<const NETRESOURCEW*> m_records;
  std::vector<std::unique_ptr<ShapePTree>> m_owned;
  std::vector<ShapePTree*> m_items;
};

class WinNetChildrenFactory : public NetChildrenFactory {
 public:
  // Null for a parent that is no network resource. The item factory must be
  // a WinNetFactory; without a WinNetTypeSelector the standard one is used.
  std::unique_ptr<Store> CreateChildren(NetItem* parent, std::int32_t firstNumber, RootNetItem& root,
                                        NetFactory& itemFactory, const TypeSelector* selector, NetProgress* progress,
                                        const StopFlag& stop) override;
};

}  // namespace mv::wizards::network
