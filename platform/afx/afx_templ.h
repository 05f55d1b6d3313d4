// The class library's collection templates: CArray over std::vector, CList
// (a doubly linked list addressed by POSITION), CMap over
// std::unordered_map. Serialize writes a count (CArchive::WriteCount) and
// then each element through SerializeElements.
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_object.h"

struct MvPosition;
using POSITION = MvPosition*;
// Passed where an iteration starts at the head.
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(-1))

// Element I/O: the archive operators by default. A type without them
// overloads SerializeElements for itself; until it does, serialising a
// collection of it throws CNotSupportedException (raw bytes of a struct are
// never written).
template <typename TYPE>
void SerializeElements(CArchive& ar, TYPE* elements, INT_PTR count) {
  if constexpr (requires(CArchive& a, TYPE& t) {
                  a << t;
                  a >> t;
                }) {
    for (INT_PTR i = 0; i < count; ++i) {
      if (ar.IsStoring()) ar << elements[i];
      else ar >> elements[i];
    }
  } else {
    (void)ar;
    (void)elements;
    (void)count;
    AfxThrowNotSupportedException();
  }
}

template <typename TYPE, typename ARG_TYPE = const TYPE&>
class CArray : public CObject {
 public:
  CArray() = default;
  CArray(const CArray& other) : CObject(), m_data(other.m_data) {}
  CArray& operator=(const CArray& other) {
    m_data = other.m_data;
    return *this;
  }

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_data.empty() ? TRUE : FALSE; }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  void SetSize(INT_PTR newSize, INT_PTR growBy = -1) {
    (void)growBy;
    assert(newSize >= 0 && "array size must not be negative");
    m_data.resize(static_cast<std::size_t>(newSize));
  }
  void FreeExtra() { m_data.shrink_to_fit(); }
  void RemoveAll() { m_data.clear(); }

  const TYPE& GetAt(INT_PTR index) const { return m_data[Checked(index)]; }
  TYPE& GetAt(INT_PTR index) { return m_data[Checked(index)]; }
  void SetAt(INT_PTR index, ARG_TYPE element) { m_data[Checked(index)] = element; }
  TYPE& ElementAt(INT_PTR index) { return m_data[Checked(index)]; }
  const TYPE& operator[](INT_PTR index) const { return GetAt(index); }
  TYPE& operator[](INT_PTR index) { return ElementAt(index); }
  const TYPE* GetData() const { return m_data.data(); }
  TYPE* GetData() { return m_data.data(); }

  void SetAtGrow(INT_PTR index, ARG_TYPE element) {
    assert(index >= 0 && "array index must not be negative");
    if (static_cast<std::size_t>(index) >= m_data.size()) m_data.resize(static_cast<std::size_t>(index) + 1);
    m_data[static_cast<std::size_t>(index)] = element;
  }
  INT_PTR Add(ARG_TYPE element) {
    m_data.push_back(element);
    return GetSize() - 1;
  }
  INT_PTR Append(const CArray& other) {
    const INT_PTR first = GetSize();
    m_data.insert(m_data.end(), other.m_data.begin(), other.m_data.end());
    return first;
  }
  void Copy(const CArray& other) { m_data = other.m_data; }
  void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1) {
    assert(index >= 0 && count >= 0 && "bad insert position");
    if (static_cast<std::size_t>(index) > m_data.size()) m_data.resize(static_cast<std::size_t>(index));
    const TYPE copy = element;  // the element may live in this array
    m_data.insert(m_data.begin() + index, static_cast<std::size_t>(count), copy);
  }
  void InsertAt(INT_PTR startIndex, const CArray* other) {
    assert(startIndex >= 0 && startIndex <= GetSize() && "bad insert position");
    const std::vector<TYPE> copy = other->m_data;
    m_data.insert(m_data.begin() + startIndex, copy.begin(), copy.end());
  }
  void RemoveAt(INT_PTR index, INT_PTR count = 1) {
    assert(index >= 0 && count >= 0 && index + count <= GetSize() && "bad remove range");
    m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
  }

  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteCount(m_data.size());
      SerializeElements<TYPE>(ar, m_data.data(), GetSize());
      return;
    }
    const DWORD_PTR count = ar.ReadCount();
    // Every element takes at least one byte: a count past the data is damage.
    if (count > ar.BytesLeft()) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    // Elements are added as they are read, so that memory follows the data
    // actually present rather than the count claimed.
    m_data.clear();
    for (DWORD_PTR i = 0; i < count; ++i) {
      m_data.emplace_back();
      SerializeElements<TYPE>(ar, &m_data.back(), 1);
    }
  }

  // Iteration for range-for.
  auto begin() { return m_data.begin(); }
  auto end() { return m_data.end(); }
  auto begin() const { return m_data.begin(); }
  auto end() const { return m_data.end(); }

 protected:
  std::size_t Checked(INT_PTR index) const {
    assert(index >= 0 && static_cast<std::size_t>(index) < m_data.size() && "array index out of range");
    return static_cast<std::size_t>(index);
  }

  std::vector<TYPE> m_data;
};

template <typename TYPE, typename ARG_TYPE = const TYPE&>
class CList : public CObject {
  struct Node {
    Node* next = nullptr;
    Node* prev = nullptr;
    TYPE data;
  };

  static Node* AsNode(POSITION position) { return reinterpret_cast<Node*>(position); }
  static POSITION AsPosition(Node* node) { return reinterpret_cast<POSITION>(node); }

 public:
  CList() = default;
  explicit CList(INT_PTR /*blockSize*/) {}
  CList(const CList&) = delete;
  CList& operator=(const CList&) = delete;
  ~CList() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_count; }
  INT_PTR GetSize() const { return m_count; }
  BOOL IsEmpty() const { return m_count == 0 ? TRUE : FALSE; }

  TYPE& GetHead() { assert(m_head && "list is empty"); return m_head->data; }
  const TYPE& GetHead() const { assert(m_head && "list is empty"); return m_head->data; }
  TYPE& GetTail() { assert(m_tail && "list is empty"); return m_tail->data; }
  const TYPE& GetTail() const { assert(m_tail && "list is empty"); return m_tail->data; }

  POSITION GetHeadPosition() const { return AsPosition(m_head); }
  POSITION GetTailPosition() const { return AsPosition(m_tail); }
  // The element at position; position moves to the next (null at the end).
  TYPE& GetNext(POSITION& position) {
    Node* node = AsNode(position);
    position = AsPosition(node->next);
    return node->data;
  }
  const TYPE& GetNext(POSITION& position) const {
    Node* node = AsNode(position);
    position = AsPosition(node->next);
    return node->data;
  }
  TYPE& GetPrev(POSITION& position) {
    Node* node = AsNode(position);
    position = AsPosition(node->prev);
    return node->data;
  }
  const TYPE& GetPrev(POSITION& position) const {
    Node* node = AsNode(position);
    position = AsPosition(node->prev);
    return node->data;
  }
  TYPE& GetAt(POSITION position) { return AsNode(position)->data; }
  const TYPE& GetAt(POSITION position) const { return AsNode(position)->data; }
  void SetAt(POSITION position, ARG_TYPE element) { AsNode(position)->data = element; }

  POSITION AddHead(ARG_TYPE element) { return InsertBefore(AsPosition(m_head), element); }
  POSITION AddTail(ARG_TYPE element) { return InsertAfter(AsPosition(m_tail), element); }
  void AddHead(const CList* other) {
    for (POSITION p = other->GetTailPosition(); p;) AddHead(other->GetPrev(p));
  }
  void AddTail(const CList* other) {
    for (POSITION p = other->GetHeadPosition(); p;) AddTail(other->GetNext(p));
  }
  TYPE RemoveHead() {
    assert(m_head && "list is empty");
    TYPE value = std::move(m_head->data);
    Unlink(m_head);
    return value;
  }
  TYPE RemoveTail() {
    assert(m_tail && "list is empty");
    TYPE value = std::move(m_tail->data);
    Unlink(m_tail);
    return value;
  }
  void RemoveAt(POSITION position) { Unlink(AsNode(position)); }
  void RemoveAll() {
    while (m_head) Unlink(m_head);
  }

  // Null position: at the head (before) or the tail (after).
  POSITION InsertBefore(POSITION position, ARG_TYPE element) {
    auto owned = std::make_unique<Node>();
    owned->data = element;
    Node* node = owned.release();  // owned by the list until Unlink
    Node* at = AsNode(position);
    if (!at) at = m_head;
    node->next = at;
    node->prev = at ? at->prev : m_tail;
    Link(node);
    return AsPosition(node);
  }
  POSITION InsertAfter(POSITION position, ARG_TYPE element) {
    auto owned = std::make_unique<Node>();
    owned->data = element;
    Node* node = owned.release();  // owned by the list until Unlink
    Node* at = AsNode(position);
    if (!at) at = m_tail;
    node->prev = at;
    node->next = at ? at->next : m_head;
    Link(node);
    return AsPosition(node);
  }

  // Null when absent; the search starts after startAfter when given.
  POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const {
    Node* node = startAfter ? AsNode(startAfter)->next : m_head;
    for (; node; node = node->next) {
      if (node->data == value) return AsPosition(node);
    }
    return nullptr;
  }
  POSITION FindIndex(INT_PTR index) const {
    if (index < 0 || index >= m_count) return nullptr;
    Node* node = m_head;
    while (index-- > 0) node = node->next;
    return AsPosition(node);
  }

  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteCount(static_cast<DWORD_PTR>(m_count));
      for (Node* node = m_head; node; node = node->next) SerializeElements<TYPE>(ar, &node->data, 1);
    } else {
      const DWORD_PTR count = ar.ReadCount();
      if (count > ar.BytesLeft()) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
      for (DWORD_PTR i = 0; i < count; ++i) {
        TYPE value{};
        SerializeElements<TYPE>(ar, &value, 1);
        AddTail(value);
      }
    }
  }

 private:
  void Link(Node* node) {
    if (node->prev) node->prev->next = node;
    else m_head = node;
    if (node->next) node->next->prev = node;
    else m_tail = node;
    ++m_count;
  }
  void Unlink(Node* node) {
    if (node->prev) node->prev->next = node->next;
    else m_head = node->next;
    if (node->next) node->next->prev = node->prev;
    else m_tail = node->prev;
    --m_count;
    std::unique_ptr<Node> release(node);
  }

  Node* m_head = nullptr;
  Node* m_tail = nullptr;
  INT_PTR m_count = 0;
};

template <typename KEY, typename ARG_KEY, typename VALUE, typename ARG_VALUE>
class CMap : public CObject {
  using Map = std::unordered_map<KEY, VALUE>;
  using Pair = typename Map::value_type;

 public:
  CMap() = default;
  explicit CMap(INT_PTR /*blockSize*/) {}
  CMap(const CMap&) = delete;
  CMap& operator=(const CMap&) = delete;

  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_map.size()); }
  INT_PTR GetSize() const { return GetCount(); }
  BOOL IsEmpty() const { return m_map.empty() ? TRUE : FALSE; }
  void InitHashTable(UINT hashSize, BOOL = TRUE) { m_map.reserve(hashSize); }
  UINT GetHashTableSize() const { return static_cast<UINT>(m_map.bucket_count()); }

  BOOL Lookup(ARG_KEY key, VALUE& value) const {
    const auto it = m_map.find(KEY(key));
    if (it == m_map.end()) return FALSE;
    value = it->second;
    return TRUE;
  }
  // Null when absent.
  VALUE* PLookup(ARG_KEY key) {
    const auto it = m_map.find(KEY(key));
    return it == m_map.end() ? nullptr : &it->second;
  }
  VALUE& operator[](ARG_KEY key) { return m_map[KEY(key)]; }
  void SetAt(ARG_KEY key, ARG_VALUE value) { m_map[KEY(key)] = value; }
  BOOL RemoveKey(ARG_KEY key) { return m_map.erase(KEY(key)) ? TRUE : FALSE; }
  void RemoveAll() { m_map.clear(); }

  // Iteration in no particular order; entries must not be added or removed
  // while iterating.
  POSITION GetStartPosition() const {
    return m_map.empty() ? nullptr : reinterpret_cast<POSITION>(const_cast<Pair*>(&*m_map.begin()));
  }
  void GetNextAssoc(POSITION& position, KEY& key, VALUE& value) const {
    const Pair* pair = reinterpret_cast<const Pair*>(position);
    key = pair->first;
    value = pair->second;
    auto it = m_map.find(pair->first);
    ++it;
    position = it == m_map.end() ? nullptr : reinterpret_cast<POSITION>(const_cast<Pair*>(&*it));
  }

  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar.WriteCount(m_map.size());
      for (auto& [key, value] : m_map) {
        KEY k = key;
        SerializeElements<KEY>(ar, &k, 1);
        SerializeElements<VALUE>(ar, &value, 1);
      }
    } else {
      const DWORD_PTR count = ar.ReadCount();
      if (count > ar.BytesLeft()) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
      for (DWORD_PTR i = 0; i < count; ++i) {
        KEY key{};
        VALUE value{};
        SerializeElements<KEY>(ar, &key, 1);
        SerializeElements<VALUE>(ar, &value, 1);
        m_map[key] = value;
      }
    }
  }

 protected:
  Map m_map;
};
