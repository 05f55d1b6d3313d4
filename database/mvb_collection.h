// Named properties and the collections of the database object tree. Every
// collection keeps two owned lists: the members that scripts see, and the
// pending objects that a CREATE... method made and that wait for APPEND.
// Typed collections fill themselves from their owner's catalogue on first
// use, and carry appends and deletes into the database through the object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "database/mvb_error.h"
#include "database/mvb_ref.h"
#include "database/mvb_value.h"
#include "platform/base/utf16.h"

class CMVBBase;

// Names compare without regard to case; plain ASCII names, nearly all of
// them, skip the full case folding.
inline bool NamesMatch(std::u16string_view a, std::u16string_view b) {
  auto ascii = [](std::u16string_view s) {
    for (char16_t c : s) {
      if (c >= 128) return false;
    }
    return true;
  };
  if (!ascii(a) || !ascii(b)) return mv::EqualsNoCase(a, b);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
    if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
    if (x != y) return false;
  }
  return true;
}

// One named property: a value with an inheritable and a writable flag.
class CMVBProperty : public CMVBLifetime {
 public:
  CMVBProperty(std::u16string name, CMVBValue value, bool inheritable, bool writable)
      : m_name(std::move(name)), m_value(std::move(value)), m_inheritable(inheritable), m_writable(writable) {}
  CMVBProperty(const CMVBProperty&) = default;
  virtual ~CMVBProperty() = default;

  const std::u16string& GetName() const { return m_name; }
  void SetName(std::u16string name) { m_name = std::move(name); }
  const CMVBValue& GetValue() const { return m_value; }
  // Assignment without the writable check (the object's own setters).
  void Assign(CMVBValue value) { m_value = std::move(value); }
  // The script's value setters: error 27 when the property is not writable.
  void SetFromScript(CMVBValue value);
  bool IsInheritable() const { return m_inheritable; }
  bool IsWritable() const { return m_writable; }

 private:
  std::u16string m_name;
  CMVBValue m_value;
  bool m_inheritable;
  bool m_writable;
};

// The two-list collection shared by properties and tree objects.
template <typename T>
class CMVBBaseCollection {
 public:
  CMVBBaseCollection() = default;
  CMVBBaseCollection(const CMVBBaseCollection&) = delete;
  CMVBBaseCollection& operator=(const CMVBBaseCollection&) = delete;
  virtual ~CMVBBaseCollection() { Clear(); }

  // Members go first, last-appended first, so that children never outlive
  // the order their siblings were made in.
  void Clear() {
    while (!m_members.empty()) m_members.pop_back();
    while (!m_pending.empty()) m_pending.pop_back();
  }
  void ClearMembers() {
    while (!m_members.empty()) m_members.pop_back();
  }
  void SetOwner(CMVBBase* owner) { m_owner = owner; }
  CMVBBase* GetOwner() const { return m_owner; }

  int IndexOfName(std::u16string_view name) const {
    for (size_t i = 0; i < m_members.size(); ++i) {
      if (NamesMatch(NameOf(*m_members[i]), name)) return static_cast<int>(i);
    }
    return -1;
  }
  int IndexOfItem(const T* object) const {
    for (size_t i = 0; i < m_members.size(); ++i) {
      if (m_members[i].get() == object) return static_cast<int>(i);
    }
    return -1;
  }
  T* GetByName(std::u16string_view name) const { return GetAt(IndexOfName(name)); }
  T* GetAt(int position) const {
    if (position < 0 || position >= GetCount()) return nullptr;
    return m_members[static_cast<size_t>(position)].get();
  }
  int GetCount() const { return static_cast<int>(m_members.size()); }

  // Takes ownership of `object` unless it fails: 7 no object, 36 already a
  // member. An object held already (pending) is moved, never held twice.
  virtual int Append(T* object, bool asMember) {
    if (object == nullptr) return mv::db::kItemNotFound;
    if (IndexOfItem(object) >= 0) return mv::db::kAlreadyInCollection;
    std::unique_ptr<T> owned = TakePending(object);
    if (!owned) owned.reset(object);
    (asMember ? m_members : m_pending).push_back(std::move(owned));
    return mv::db::kOk;
  }
  // Takes the member out of the list and hands it over; null without one.
  std::unique_ptr<T> TakeAt(int position) {
    if (position < 0 || position >= GetCount()) return nullptr;
    auto it = m_members.begin() + position;
    std::unique_ptr<T> object = std::move(*it);
    m_members.erase(it);
    return object;
  }
  void RemoveAt(int position, bool destroy) {
    std::unique_ptr<T> object = TakeAt(position);
    if (!destroy) (void)object.release();
  }
  void RemoveByName(std::u16string_view name, bool destroy) { RemoveAt(IndexOfName(name), destroy); }
  // -1 when the object is no member; the object stays alive unless `destroy`.
  int Remove(T* object, bool destroy) {
    int position = IndexOfItem(object);
    if (position < 0) return -1;
    RemoveAt(position, destroy);
    return 0;
  }
  // Moves a member back to the pending list; false when it is no member.
  bool MoveToPending(T* object) {
    std::unique_ptr<T> owned = TakeAt(IndexOfItem(object));
    if (!owned) return false;
    m_pending.push_back(std::move(owned));
    return true;
  }

 private:
  static std::u16string NameOf(const T& object) { return object.GetName(); }
  std::unique_ptr<T> TakePending(T* object) {
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
      if (it->get() == object) {
        std::unique_ptr<T> owned = std::move(*it);
        m_pending.erase(it);
        return owned;
      }
    }
    return nullptr;
  }

  CMVBBase* m_owner = nullptr;
  std::vector<std::unique_ptr<T>> m_members;
  std::vector<std::unique_ptr<T>> m_pending;
};

// PROPERTIES of a tree object.
class CMVBProperties : public CMVBBaseCollection<CMVBProperty> {
 public:
  // APPEND: a member, copied down the tree when it is inheritable; raises
  // the append's code.
  void Add(CMVBProperty* property);
};

// The typed collections (WORKSPACES ... PARAMETERS).
class CMVBCollection : public CMVBBaseCollection<CMVBBase> {
 public:
  // Kind codes of the objects and collections of the tree.
  enum Kind : int {
    kEngine = 1, kBaseConnect = 2,
    kWorkspace = 3, kWorkspaces = 4, kDatabase = 5, kDatabases = 6, kConnection = 7, kConnections = 8,
    kTableDef = 9, kTableDefs = 10, kQueryDef = 11, kQueryDefs = 12, kRecordset = 13, kRecordsets = 14,
    kIndex = 15, kIndexes = 16, kField = 17, kFields = 18, kRelation = 19, kRelations = 20,
    kParameter = 21, kParameters = 22,
  };

  // `ownKind` is a collection code; it accepts the kind one below it.
  CMVBCollection(CMVBBase* owner, int ownKind);

  bool Accepts(const CMVBBase* object) const;
  // Set for the schema collections whose owner carries the read-only bit.
  bool IsReadOnly() const;
  // Typed append: 9 for another kind; records itself as the object's
  // containing collection.
  int Append(CMVBBase* object, bool asMember) override;
  // Marks the collection filled, so that no catalogue read replaces objects
  // its owner put there itself.
  void SetFilled() { m_filled = true; }

  // Script members.
  void EnsureFilled();
  int Count();
  CMVBBase* GetByNameFromScript(std::u16string_view name);
  CMVBBase* GetByNumber(int position);
  void DeleteByName(std::u16string_view name);
  void DeleteAt(int position);
  void AppendFromScript(CMVBBase* object);
  void Refresh();

  template <typename U>
  U* At(int position) const { return static_cast<U*>(GetAt(position)); }

 private:
  int m_kind;
  bool m_filled = false;
};
