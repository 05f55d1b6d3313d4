#include "wizards/web/tag_store.h"

#include "wizards/web/url_rules.h"

namespace mv::wizards::web {

void SimpleTagIterator::First() {
  m_valid = !m_store.m_items.empty();
  if (m_valid) m_position = m_store.m_items.begin();
}

void SimpleTagIterator::Next() {
  if (HasNext()) ++m_position;
}

bool SimpleTagIterator::HasNext() const { return m_valid && std::next(m_position) != m_store.m_items.end(); }

TagItem* SimpleTagIterator::Current() const { return m_valid ? m_position->get() : nullptr; }

TagItem& SimpleTagStore::Queue(std::unique_ptr<TagItem> item) {
  TagItem& added = *item;
  m_byName[UpperAscii(added.Name())] = &added;
  m_items.push_back(std::move(item));
  return added;
}

TagItem& SimpleTagStore::Record(std::unique_ptr<TagItem> item) {
  TagItem& added = *item;
  m_byName[UpperAscii(added.Name())] = &added;
  m_items.push_front(std::move(item));
  return added;
}

TagItem* SimpleTagStore::Find(const std::u16string& name) const {
  const auto found = m_byName.find(UpperAscii(name));
  return found == m_byName.end() ? nullptr : found->second;
}

void SimpleTagStore::MoveTo(ItemStore& store) {
  for (auto& item : m_items) store.Add(std::move(item));
  m_items.clear();
  m_byName.clear();
}

}  // namespace mv::wizards::web
