// What the crawler decides about a found link from its text: the caption
// its shape shows (name extractors), whether it is recorded or fetched
// (filters) and which item type it gets (type selectors).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "wizards/chart/scan_items.h"

namespace mv::wizards::web {

class NameExtractor {
 public:
  virtual ~NameExtractor() = default;
  // The caption of `link`, found on the page whose folder is `pageBase`.
  virtual std::u16string Extract(const std::u16string& link, const std::u16string& pageBase) const = 0;
};

class FullPathExtractor : public NameExtractor {
 public:
  std::u16string Extract(const std::u16string& link, const std::u16string& pageBase) const override;
};
class FilePathExtractor : public NameExtractor {
 public:
  std::u16string Extract(const std::u16string& link, const std::u16string& pageBase) const override;
};
class FileExtractor : public NameExtractor {
 public:
  std::u16string Extract(const std::u16string& link, const std::u16string& pageBase) const override;
};
class SameExtractor : public NameExtractor {
 public:
  std::u16string Extract(const std::u16string& link, const std::u16string&) const override { return link; }
};
class NothingExtractor : public NameExtractor {
 public:
  std::u16string Extract(const std::u16string&, const std::u16string&) const override { return {}; }
};
// The last word of the address: its last segment, a final "/" passed over.
class LastWordExtractor : public NameExtractor {
 public:
  std::u16string Extract(const std::u16string& link, const std::u16string& pageBase) const override;
};

// The extractor of a name code (0 to 4) for the web or the FTP crawl.
std::unique_ptr<NameExtractor> CreateNameExtractor(int nameCode, bool ftp);

// Filters of addresses.
class AddressFiltr {
 public:
  virtual ~AddressFiltr() = default;
  virtual bool Accept(const std::u16string& address) const = 0;
};

class TrueFiltr : public AddressFiltr {
 public:
  bool Accept(const std::u16string&) const override { return true; }
};

class FolderFiltr : public AddressFiltr {
 public:
  bool Accept(const std::u16string& address) const override;
};

// Holds a set of upper-cased words.
class SimpleFiltr : public AddressFiltr {
 public:
  explicit SimpleFiltr(const std::vector<std::u16string>& words);
  bool Contains(const std::u16string& word) const;

 private:
  std::set<std::u16string> m_words;
};

class ExtentionFiltr : public SimpleFiltr {
 public:
  using SimpleFiltr::SimpleFiltr;
  bool Accept(const std::u16string& address) const override;
};
class ProtocolFiltr : public SimpleFiltr {
 public:
  using SimpleFiltr::SimpleFiltr;
  bool Accept(const std::u16string& address) const override;
};
class HostFiltr : public SimpleFiltr {
 public:
  using SimpleFiltr::SimpleFiltr;
  bool Accept(const std::u16string& address) const override;
};
class SimpleHtmlExtFiltr : public ExtentionFiltr {
 public:
  SimpleHtmlExtFiltr();
};

class BinaryFiltr : public AddressFiltr {
 public:
  BinaryFiltr(std::unique_ptr<AddressFiltr> first, std::unique_ptr<AddressFiltr> second)
      : m_first(std::move(first)), m_second(std::move(second)) {}

 protected:
  std::unique_ptr<AddressFiltr> m_first;
  std::unique_ptr<AddressFiltr> m_second;
};
class AndFiltr : public BinaryFiltr {
 public:
  using BinaryFiltr::BinaryFiltr;
  bool Accept(const std::u16string& address) const override {
    return m_first->Accept(address) && m_second->Accept(address);
  }
};
class OrFiltr : public BinaryFiltr {
 public:
  using BinaryFiltr::BinaryFiltr;
  bool Accept(const std::u16string& address) const override {
    return m_first->Accept(address) || m_second->Accept(address);
  }
};
class NotFiltr : public AddressFiltr {
 public:
  explicit NotFiltr(std::unique_ptr<AddressFiltr> inner) : m_inner(std::move(inner)) {}
  bool Accept(const std::u16string& address) const override { return !m_inner->Accept(address); }

 private:
  std::unique_ptr<AddressFiltr> m_inner;
};

// A page that can be parsed as HTML.
class SimpleHtmlFiltr : public AndFiltr {
 public:
  SimpleHtmlFiltr();
};

// Type selectors over addresses; 15 means no decision.
constexpr std::int32_t kNoDecision = ShapePTree::kUnknownWebType;

class SimpleTagSelector : public TypeSelector {
 public:
  SimpleTagSelector() = default;
  SimpleTagSelector(std::initializer_list<std::pair<std::int32_t, std::vector<std::u16string>>> table);
  void Add(const std::u16string& key, std::int32_t code) { m_codes[UpperAscii(key)] = code; }
  std::int32_t CodeOf(const std::u16string& key) const;
  std::int32_t SelectType(const std::u16string& name) const override { return CodeOf(name); }

 private:
  static std::u16string UpperAscii(std::u16string text);
  std::map<std::u16string, std::int32_t> m_codes;
};

class ProtocolTagSelector : public SimpleTagSelector {
 public:
  using SimpleTagSelector::SimpleTagSelector;
  std::int32_t SelectType(const std::u16string& name) const override;
};
class ExtentionTagSelector : public SimpleTagSelector {
 public:
  using SimpleTagSelector::SimpleTagSelector;
  std::int32_t SelectType(const std::u16string& name) const override;
};
std::unique_ptr<ExtentionTagSelector> StandardExtentions();
std::unique_ptr<ExtentionTagSelector> HtmlExtentions();

class FolderTagSelector : public TypeSelector {
 public:
  explicit FolderTagSelector(std::int32_t code) : m_code(code) {}
  std::int32_t SelectType(const std::u16string& name) const override;

 private:
  std::int32_t m_code;
};

class AnyRedirect : public TypeSelector {
 public:
  explicit AnyRedirect(std::int32_t code) : m_code(code) {}
  std::int32_t SelectType(const std::u16string&) const override { return m_code; }

 private:
  std::int32_t m_code;
};

class CascadeTagSelector : public TypeSelector {
 public:
  void Append(std::unique_ptr<TypeSelector> selector) { m_selectors.push_back(std::move(selector)); }
  std::int32_t SelectType(const std::u16string& name) const override;

 private:
  std::vector<std::unique_ptr<TypeSelector>> m_selectors;
};

// The web crawl's selector.
class StdTagSelector : public CascadeTagSelector {
 public:
  StdTagSelector();
};
// The FTP crawl's selector.
class FTPTagSelector : public CascadeTagSelector {
 public:
  FTPTagSelector();
};

}  // namespace mv::wizards::web
