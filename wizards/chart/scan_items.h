// Scanned items: one web page, FTP entry or network resource each, linked
// to its parent, numbered within its store.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mv::wizards {

class Store;

// Base of everything the scanners hand to each other and delete by base.
class Deadable {
 public:
  virtual ~Deadable() = default;
};

// Refines the web "unknown" type code (15) from an item's name.
class TypeSelector {
 public:
  virtual ~TypeSelector() = default;
  virtual std::int32_t SelectType(const std::u16string& name) const = 0;
};

class PTree : public Deadable {};

class ShapePTree : public PTree {
 public:
  static constexpr std::int32_t kUnknownWebType = 15;

  ShapePTree(std::int32_t number, ShapePTree* parent, std::u16string name, std::u16string caption,
             const TypeSelector* selector, std::int32_t type);

  ShapePTree* Parent() const { return m_parent; }
  std::int32_t Number() const { return m_number; }
  void SetNumber(std::int32_t number) { m_number = number; }
  const std::u16string& Name() const { return m_name; }
  const std::u16string& Caption() const { return m_caption; }
  // A crawl names a page by its title once the page has been read.
  void SetCaption(std::u16string caption) { m_caption = std::move(caption); }
  std::int32_t Type() const { return m_type; }
  // A crawl marks a page it could not fetch.
  void SetType(std::int32_t type) { m_type = type; }
  std::int32_t Depth() const { return m_depth; }

 private:
  ShapePTree* m_parent;
  std::int32_t m_number;
  std::u16string m_name;     // full URL or network resource name
  std::u16string m_caption;  // text shown on the shape
  std::int32_t m_type;
  std::int32_t m_depth;  // 1 for a top item
};

class TagItem : public ShapePTree {
 public:
  using ShapePTree::ShapePTree;

  // The crawl's login, owned by the crawler.
  const std::u16string* user = nullptr;
  const std::u16string* password = nullptr;
  std::int32_t crossLink = 0;  // 1 for the extra items made from cross-links
  // Pages already collected under another parent that this page links to.
  std::vector<TagItem*> crossLinks;
};

class NetItem : public ShapePTree {
 public:
  using ShapePTree::ShapePTree;
  ~NetItem() override;

  // 1 for an expandable network resource, 0 for the root.
  virtual std::int32_t Kind() const { return 1; }

  std::optional<std::u16string> ipList;
  std::optional<std::u16string> serverType;
  std::optional<std::u16string> serverVersion;
  std::optional<std::u16string> comment;
  std::unique_ptr<Store> children;  // null until expanded
};

class RootNetItem : public NetItem {
 public:
  static constexpr std::int32_t kNetworkType = 33;
  RootNetItem();
  std::int32_t Kind() const override { return 0; }
};

}  // namespace mv::wizards
