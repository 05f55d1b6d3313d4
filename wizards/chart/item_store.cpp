#include "wizards/chart/item_store.h"

namespace mv::wizards {

ShapePTree& ItemStore::Add(std::unique_ptr<ShapePTree> item) {
  m_items.push_back(item.get());
  m_owned.push_back(std::move(item));
  return *m_items.back();
}

std::unique_ptr<Iterator> ItemStore::CreateIterator() const {
  return std::make_unique<BufIterator>(m_items.data(), Count());
}

std::unique_ptr<Iterator> NetStore::CreateIterator() const { return std::make_unique<NetIterator>(m_root.get()); }

void NetIterator::First() {
  m_position = -1;
  m_child.reset();
  if (m_item->children)
    m_children = m_item->children->CreateIterator();
  else
    m_children = std::make_unique<ZeroIterator>();
}

void NetIterator::EnterChild() {
  m_child.reset();
  if (!m_children->IsValid()) return;
  m_child = std::make_unique<NetIterator>(static_cast<NetItem*>(m_children->Current()));
  m_child->First();
}

void NetIterator::Next() {
  if (m_position == -2) return;
  if (m_position == -1) {
    m_position = 0;
    m_children->First();
    EnterChild();
    return;
  }
  if (!m_child) return;
  m_child->Next();
  if (m_child->IsValid()) return;
  ++m_position;
  m_children->Next();
  EnterChild();
}

bool NetIterator::IsValid() const { return m_position == -1 || (m_position >= 0 && m_child && m_child->IsValid()); }

ShapePTree* NetIterator::Current() const {
  if (m_position == -1) return m_item;
  return IsValid() ? m_child->Current() : nullptr;
}

bool NetIterator::HasNext() const {
  if (m_position == -1) return m_item->children && m_item->children->Count() > 0;
  return IsValid() && (m_child->HasNext() || m_children->HasNext());
}

FiltredStore::FiltredStore(const Store& base, const Filtr& filter, Renumerator* renumerator)
    : m_base(base), m_filter(filter) {
  auto it = base.CreateIterator();
  for (it->First(); it->IsValid(); it->Next()) {
    ShapePTree* item = it->Current();
    bool accepted = filter.Accept(*item);
    if (renumerator) renumerator->Renumber(*item, accepted);
    if (accepted) ++m_count;
  }
}

std::unique_ptr<Iterator> FiltredStore::CreateIterator() const {
  return std::make_unique<FiltredIterator>(m_base.CreateIterator(), m_filter);
}

void FiltredIterator::Skip() {
  while (m_base->IsValid() && !m_filter.Accept(*m_base->Current())) m_base->Next();
}

void FiltredIterator::First() {
  m_base->First();
  Skip();
}

void FiltredIterator::Next() {
  m_base->Next();
  Skip();
}

bool FiltredIterator::HasNext() const {
  // Whether an accepted item follows cannot be known without stepping; the
  // base's answer is an upper bound, which is all callers use it for.
  return m_base->HasNext();
}

std::unique_ptr<TagItem> TagItemFromLink(TagItem* parent, const TagItem& target, std::int32_t number) {
  auto item = std::make_unique<TagItem>(number, parent, target.Name(), target.Caption(), nullptr, target.Type());
  item->crossLink = 1;
  return item;
}

void AddCrossLinkItems(ItemStore& store) {
  // Only the items present before: the extra items carry no cross-links.
  const std::int32_t original = store.Count();
  std::vector<TagItem*> items;
  auto it = store.CreateIterator();
  for (it->First(); it->IsValid() && static_cast<std::int32_t>(items.size()) < original; it->Next())
    items.push_back(dynamic_cast<TagItem*>(it->Current()));
  for (TagItem* item : items) {
    if (!item) continue;
    for (TagItem* target : item->crossLinks)
      if (target) store.Add(TagItemFromLink(item, *target, store.Count() + 1));
  }
}

}  // namespace mv::wizards
