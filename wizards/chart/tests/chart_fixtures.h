// Small scanned trees shared by the chart tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "wizards/chart/item_store.h"

namespace mv::wizards::test {

// Items added in order; parent given by its index in `store` (-1: none).
struct ItemRow {
  int parent;
  std::u16string name;
  std::u16string caption;
  std::int32_t type;
};

inline std::vector<TagItem*> AddTagItems(ItemStore& store, const std::vector<ItemRow>& rows) {
  std::vector<TagItem*> items;
  for (const ItemRow& row : rows) {
    TagItem* parent = row.parent >= 0 ? items[row.parent] : nullptr;
    auto item = std::make_unique<TagItem>(store.Count() + 1, parent, row.name, row.caption, nullptr, row.type);
    items.push_back(static_cast<TagItem*>(&store.Add(std::move(item))));
  }
  return items;
}

// http://site/ with a leaf page and a page that has a leaf of its own.
inline std::vector<TagItem*> SmallSite(ItemStore& store) {
  return AddTagItems(store, {{-1, u"http://site/", u"Home", 1},
                             {0, u"http://site/a.html", u"A", 2},
                             {0, u"http://site/b/", u"B", 2},
                             {2, u"http://site/b/c.png", u"C", 7}});
}

// A network child store item.
inline NetItem& AddNetChild(NetItem& parent, std::u16string name, std::int32_t type) {
  if (!parent.children) parent.children = std::make_unique<ItemStore>();
  auto& store = static_cast<ItemStore&>(*parent.children);
  auto item = std::make_unique<NetItem>(0, &parent, name, name, nullptr, type);
  return static_cast<NetItem&>(store.Add(std::move(item)));
}

}  // namespace mv::wizards::test
