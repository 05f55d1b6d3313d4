// Stores of scanned items and the one iteration protocol over them:
// First, then while IsValid read Current and call Next.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wizards/chart/scan_items.h"

namespace mv::wizards {

class Iterator {
 public:
  virtual ~Iterator() = default;
  virtual void First() = 0;
  virtual void Next() = 0;
  void Advance() { Next(); }
  virtual bool HasNext() const = 0;
  virtual ShapePTree* Current() const = 0;
  virtual bool IsValid() const = 0;
};

class Store {
 public:
  virtual ~Store() = default;
  virtual std::unique_ptr<Iterator> CreateIterator() const = 0;
  virtual std::int32_t Count() const = 0;
};

class ZeroIterator : public Iterator {
 public:
  void First() override {}
  void Next() override {}
  bool HasNext() const override { return false; }
  ShapePTree* Current() const override { return nullptr; }
  bool IsValid() const override { return false; }
};

class BufIterator : public Iterator {
 public:
  BufIterator(ShapePTree* const* items, std::int32_t count) : m_items(items), m_count(count) {}
  void First() override { m_position = 0; }
  void Next() override { ++m_position; }
  bool HasNext() const override { return m_position >= 0 && m_position < m_count - 1; }
  ShapePTree* Current() const override { return IsValid() ? m_items[m_position] : nullptr; }
  bool IsValid() const override { return m_position >= 0 && m_position < m_count; }

 private:
  ShapePTree* const* m_items;
  std::int32_t m_count;
  std::int32_t m_position = -1;
};

// Items in the order added, owned. The crawler's store and the children
// store of a network item are of this kind.
class ItemStore : public Store {
 public:
  ShapePTree& Add(std::unique_ptr<ShapePTree> item);
  std::unique_ptr<Iterator> CreateIterator() const override;
  std::int32_t Count() const override { return static_cast<std::int32_t>(m_items.size()); }

 private:
  std::vector<std::unique_ptr<ShapePTree>> m_owned;
  std::vector<ShapePTree*> m_items;
};

// The network: the root, then every child's subtree in pre-order.
class NetStore : public Store {
 public:
  NetStore() : m_root(std::make_unique<RootNetItem>()) {}
  RootNetItem& Root() { return *m_root; }
  std::unique_ptr<Iterator> CreateIterator() const override;
  std::int32_t Count() const override { return m_count; }
  void SetCount(std::int32_t count) { m_count = count; }

 private:
  std::unique_ptr<RootNetItem> m_root;
  std::int32_t m_count = 1;
};

class NetIterator : public Iterator {
 public:
  explicit NetIterator(NetItem* item) : m_item(item) {}
  void First() override;
  void Next() override;
  bool HasNext() const override;
  ShapePTree* Current() const override;
  bool IsValid() const override;

 private:
  void EnterChild();

  NetItem* m_item;
  std::int32_t m_position = -2;  // -2 before First, -1 on m_item, else the child index
  std::unique_ptr<Iterator> m_children;
  std::unique_ptr<NetIterator> m_child;
};

class Filtr {
 public:
  virtual ~Filtr() = default;
  virtual bool Accept(const ShapePTree& item) const = 0;
};

class TrueFiltr : public Filtr {
 public:
  bool Accept(const ShapePTree&) const override { return true; }
};

class Renumerator {
 public:
  virtual ~Renumerator() = default;
  virtual void Renumber(ShapePTree& item, bool accepted) = 0;
};

class NetItemRenumerator : public Renumerator {
 public:
  void Renumber(ShapePTree& item, bool accepted) override {
    if (accepted) item.SetNumber(m_counter++);
  }

 private:
  std::int32_t m_counter = 1;
};

class FiltredStore : public Store {
 public:
  // Walks `base` once: renumbers every item and counts the accepted ones.
  FiltredStore(const Store& base, const Filtr& filter, Renumerator* renumerator);
  std::unique_ptr<Iterator> CreateIterator() const override;
  std::int32_t Count() const override { return m_count; }

 private:
  const Store& m_base;
  const Filtr& m_filter;
  std::int32_t m_count = 0;
};

class FiltredIterator : public Iterator {
 public:
  FiltredIterator(std::unique_ptr<Iterator> base, const Filtr& filter) : m_base(std::move(base)), m_filter(filter) {}
  void First() override;
  void Next() override;
  bool HasNext() const override;
  ShapePTree* Current() const override { return m_base->Current(); }
  bool IsValid() const override { return m_base->IsValid(); }

 private:
  void Skip();
  std::unique_ptr<Iterator> m_base;
  const Filtr& m_filter;
};

// A second item for `target` under `parent`, marked as a cross-link.
std::unique_ptr<TagItem> TagItemFromLink(TagItem* parent, const TagItem& target, std::int32_t number);

// Every cross-link of every item becomes an extra child item of the linking
// page, numbered on from the store's count.
void AddCrossLinkItems(ItemStore& store);

}  // namespace mv::wizards
