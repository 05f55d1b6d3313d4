// Tag tables: which elements a dialect reads, under which parents, what each
// element's cell keeps, and which handlers its start and end call. The archive
// dispatches every element through the table bound to it.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/util/hash_table.h"

class CNewXmlArch;
class CXmlSerializer;

// An element's current values: attributes by name and the text. A cell is
// refilled for every element of its name, so its strings keep their room
// from one element to the next.
class CNewParamCell {
 public:
  // The value of the attribute with exactly this name, or null.
  const std::u16string* FindAttribute(std::string_view name) const;
  const std::u16string& GetText() const { return m_text; }

  // Replaces the value of an attribute of that name, or adds it.
  void SetAttribute(std::string_view name, std::u16string_view value) { AttributeSlot(name).assign(value); }
  // The value of the attribute of that name for the caller to fill: the
  // current value, or an empty one added in first-set order.
  std::u16string& AttributeSlot(std::string_view name);
  void SetText(std::u16string_view text) { m_text.assign(text); }
  void AppendText(std::u16string_view text) { m_text += text; }
  // The text for the caller to extend.
  std::u16string& MutableText() { return m_text; }
  // Becomes a copy of `other` without giving up its own strings' room.
  void ResetTo(const CNewParamCell& other) {
    // Most elements have no defaults: nothing to copy.
    if (other.m_count == 0 && other.m_text.empty()) {
      m_text.clear();
      m_count = 0;
    } else {
      CopyFrom(other);
    }
  }
  std::span<const std::pair<std::string, std::u16string>> Attributes() const { return {m_attributes.data(), m_count}; }

 private:
  void CopyFrom(const CNewParamCell& other);

  // The first m_count are the attributes in first-set order; the rest are
  // slots kept for the next element.
  std::vector<std::pair<std::string, std::u16string>> m_attributes;
  std::size_t m_count = 0;
  std::u16string m_text;
};

// Binds the start and end handler of a table; each receives the element name.
class CTagDelegate {
 public:
  using Handler = std::function<void(const char* element)>;

  CTagDelegate(Handler start, Handler end) : m_start(std::move(start)), m_end(std::move(end)) {}
  // Member handlers of a table class (or of one of its bases); either may
  // be null.
  template <class Table, class Start, class End>
  CTagDelegate(Table* table, Start start, End end) : m_start(Bind(table, start)), m_end(Bind(table, end)) {}

  void OnStart(const char* element) const {
    if (m_start) m_start(element);
  }
  void OnEnd(const char* element) const {
    if (m_end) m_end(element);
  }

 private:
  template <class Table, class Member>
  static Handler Bind(Table* table, Member member) {
    if constexpr (std::is_null_pointer_v<Member>) {
      return {};
    } else {
      if (!member) return {};
      return [table, member](const char* element) { std::invoke(member, table, element); };
    }
  }

  Handler m_start;
  Handler m_end;
};

struct CTagAttribute {
  const char* name;
  const char16_t* value;
};

// One element of a table.
class CTagItem : public CHashItem {
 public:
  enum : unsigned { kKeepAttributes = 1, kKeepText = 2 };

  CTagItem(std::string_view name, const CTagDelegate* delegate, unsigned flags, const char16_t* defaultText,
           const CTagAttribute* attributes, int count);

  void AddParent(std::string_view parent);
  void AllowAtRoot() { m_rootAllowed = true; }
  // Whether the element is read under `parent` (null: at the root).
  bool IsAllowedUnder(const CTagItem* parent) const {
    return (parent && parent == m_knownParent) || FindParent(parent);
  }

  unsigned GetFlags() const { return m_flags; }
  const CTagDelegate* GetDelegate() const { return m_delegate ? &*m_delegate : nullptr; }
  // The current cell, null before the element was met or after it was dropped.
  CNewParamCell* GetCell() const { return m_live ? m_cell.get() : nullptr; }
  // Starts a new cell from the registered defaults.
  CNewParamCell& ResetCell() {
    if (!m_cell) return MakeCell();
    m_cell->ResetTo(m_template);
    m_live = true;
    return *m_cell;
  }
  void DropCell() { m_live = false; }

 private:
  // IsAllowedUnder's search of the parents' names, remembering the parent found.
  bool FindParent(const CTagItem* parent) const;
  // ResetCell's first cell.
  CNewParamCell& MakeCell();

  std::vector<std::string> m_parents;  // names of the permitted parents; a parent may register later
  // The last parent found among them: most elements are met under the same
  // parent again and again, and parents are only ever added.
  mutable const CTagItem* m_knownParent = nullptr;
  bool m_rootAllowed = false;              // registered with the parent "NULL"
  std::optional<CTagDelegate> m_delegate;  // of the first registration
  unsigned m_flags = 0;
  CNewParamCell m_template;  // registered default attributes and text
  // The cell is kept when dropped and refilled by the next ResetCell: an
  // element met once per shape would otherwise cost an allocation each time.
  std::unique_ptr<CNewParamCell> m_cell;
  bool m_live = false;  // m_cell holds the current cell
};

class CTagTable : public CHashTable {
 public:
  explicit CTagTable(std::uint16_t bucketCount = 512) : CHashTable(bucketCount) {}

  // Registers the dialect's elements; true only when every registration worked.
  virtual bool RegisterTags() = 0;
  // The dialect's number, distinct per table class.
  virtual int GetDialect() const = 0;

  // One item per element name: the first registration's delegate, flags and
  // defaults hold, later ones only add `parent`. A null parent or "NULL"
  // admits the element at the root. False when the item cannot be made.
  bool RegisterTag(const char* element, const char* parent, const CTagDelegate* delegate, unsigned flags,
                   const char16_t* defaultText, const CTagAttribute* attributes, int count);
  bool RegisterTag(const char* element, const char* parent, const CTagDelegate* delegate, unsigned flags,
                   std::initializer_list<CTagAttribute> attributes = {});

  CTagItem* FindTag(std::string_view element) const;
  bool IsEmpty() const;

  void SetSerializer(CXmlSerializer* serializer) { m_serializer = serializer; }
  CXmlSerializer* GetSerializer() const { return m_serializer; }
  void SetArchive(CNewXmlArch* archive) { m_archive = archive; }
  CNewXmlArch* GetArchive() const { return m_archive; }

 private:
  CXmlSerializer* m_serializer = nullptr;  // bound by the serializer's read; not owned
  CNewXmlArch* m_archive = nullptr;        // the archive parsing with this table; not owned
};
