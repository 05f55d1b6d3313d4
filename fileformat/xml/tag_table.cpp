#include "fileformat/xml/tag_table.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/base/utf16.h"

namespace {

// Attribute names are a few bytes and mostly differ in length or in their
// first letter: compared here byte by byte, as a call to memcmp costs more
// than the whole comparison.
bool SameName(const std::string& key, std::string_view name) {
  if (key.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (key[i] != name[i]) return false;
  return true;
}

}  // namespace

const std::u16string* CNewParamCell::FindAttribute(std::string_view name) const {
  for (std::size_t i = 0; i < m_count; ++i)
    if (SameName(m_attributes[i].first, name)) return &m_attributes[i].second;
  return nullptr;
}

std::u16string& CNewParamCell::AttributeSlot(std::string_view name) {
  for (std::size_t i = 0; i < m_count; ++i)
    if (SameName(m_attributes[i].first, name)) return m_attributes[i].second;
  if (m_count == m_attributes.size()) m_attributes.emplace_back();
  auto& [key, value] = m_attributes[m_count++];
  // The slot mostly held this name for the element before.
  if (!SameName(key, name)) key.assign(name);
  value.clear();
  return value;
}

void CNewParamCell::CopyFrom(const CNewParamCell& other) {
  if (this == &other) return;
  m_text.assign(other.m_text);
  m_count = 0;
  for (const auto& [key, value] : other.Attributes()) AttributeSlot(key).assign(value);
}

CTagItem::CTagItem(std::string_view name, const CTagDelegate* delegate, unsigned flags, const char16_t* defaultText,
                   const CTagAttribute* attributes, int count)
    : CHashItem(name), m_flags(flags) {
  if (delegate) m_delegate.emplace(*delegate);
  if (defaultText) m_template.SetText(defaultText);
  for (int i = 0; attributes && i < count; ++i)
    if (attributes[i].name) m_template.SetAttribute(attributes[i].name, attributes[i].value ? attributes[i].value : u"");
}

void CTagItem::AddParent(std::string_view parent) {
  if (std::find(m_parents.begin(), m_parents.end(), parent) == m_parents.end()) m_parents.emplace_back(parent);
}

bool CTagItem::FindParent(const CTagItem* parent) const {
  if (!parent) return m_rootAllowed;
  if (std::find(m_parents.begin(), m_parents.end(), parent->GetKey()) == m_parents.end()) return false;
  m_knownParent = parent;
  return true;
}

CNewParamCell& CTagItem::MakeCell() {
  m_cell = std::make_unique<CNewParamCell>(m_template);
  m_live = true;
  return *m_cell;
}

bool CTagTable::RegisterTag(const char* element, const char* parent, const CTagDelegate* delegate, unsigned flags,
                            const char16_t* defaultText, const CTagAttribute* attributes, int count) {
  if (!element || !*element || GetBucketCount() == 0) return false;
  const bool atRoot = !parent || std::strcmp(parent, "NULL") == 0;
  CTagItem* item = FindTag(element);
  if (!item) {
    std::unique_ptr<CTagItem> fresh(new (std::nothrow) CTagItem(element, delegate, flags, defaultText, attributes, count));
    if (!fresh) return false;
    item = fresh.get();
    if (!Add(std::move(fresh))) return false;
  }
  if (atRoot)
    item->AllowAtRoot();
  else
    item->AddParent(parent);
  return true;
}

bool CTagTable::RegisterTag(const char* element, const char* parent, const CTagDelegate* delegate, unsigned flags,
                            std::initializer_list<CTagAttribute> attributes) {
  return RegisterTag(element, parent, delegate, flags, nullptr, attributes.begin(), static_cast<int>(attributes.size()));
}

CTagItem* CTagTable::FindTag(std::string_view element) const { return static_cast<CTagItem*>(Find(element)); }

bool CTagTable::IsEmpty() const {
  for (std::size_t i = 0; i < GetBucketCount(); ++i)
    if (GetBucketHead(i)) return false;
  return true;
}
