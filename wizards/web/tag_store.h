// The crawl's store: every found item once by address, in a list that the
// crawl walks as its queue.
#pragma once

#include <list>
#include <map>
#include <memory>
#include <string>

#include "wizards/chart/item_store.h"

namespace mv::wizards::web {

class SimpleTagStore;

// Walks the store's list from the front. Items queued at the end are ahead
// of it; items recorded at the front are behind it and never reached.
class SimpleTagIterator {
 public:
  explicit SimpleTagIterator(SimpleTagStore& store) : m_store(store) {}
  void First();
  // Steps only onto an item that follows; at the last item it stays.
  void Next();
  void Advance() { Next(); }
  bool HasNext() const;
  TagItem* Current() const;
  bool IsValid() const { return m_valid; }

 private:
  SimpleTagStore& m_store;
  std::list<std::unique_ptr<TagItem>>::iterator m_position;
  bool m_valid = false;
};

class SimpleTagStore {
 public:
  // At the end of the list.
  TagItem& Queue(std::unique_ptr<TagItem> item);
  // At the front of the list.
  TagItem& Record(std::unique_ptr<TagItem> item);
  // By address, ASCII case-insensitively; null when absent.
  TagItem* Find(const std::u16string& name) const;
  std::int32_t Count() const { return static_cast<std::int32_t>(m_items.size()); }
  // Moves every item, in list order, to the end of `store`.
  void MoveTo(ItemStore& store);

 private:
  friend class SimpleTagIterator;
  std::list<std::unique_ptr<TagItem>> m_items;
  std::map<std::u16string, TagItem*> m_byName;
};

}  // namespace mv::wizards::web
