// CObject and its run-time class records. Every record is registered under
// the class name the declaring macro spells out (never a compiler-generated
// type name), so archives written by one build read in any other.
#pragma once

#include <cassert>

#include "platform/base/scalar_types.h"

class CArchive;
class CObject;

// A schema with this bit set accepts any stored schema on read; the reader
// asks CArchive::GetObjectSchema which one it got.
inline constexpr UINT VERSIONABLE_SCHEMA = 0x80000000u;

struct CRuntimeClass {
  const char* m_lpszClassName;    // ASCII, the name stored in archives
  int m_nObjectSize;              // bytes of one instance
  UINT m_wSchema;                 // 0xFFFF: not serialisable; may carry VERSIONABLE_SCHEMA
  CObject* (*m_pfnCreateObject)();  // null: no dynamic creation
  const CRuntimeClass* m_pBaseClass;  // null for CObject

  // A new heap instance the caller owns; null when the class cannot be created.
  CObject* CreateObject() const;
  bool IsDerivedFrom(const CRuntimeClass* base) const;

  // Archive form: WORD schema, WORD name length, the name's bytes.
  void Store(CArchive& ar) const;
  // Reads a stored class record and finds the registered class; null when
  // the name is unknown. *schema receives the stored schema.
  static const CRuntimeClass* Load(CArchive& ar, UINT* schema);

  // Registered classes by name (exact, case-sensitive); null when unknown.
  static const CRuntimeClass* FromName(const char* className);
  static const CRuntimeClass* FromName(const char16_t* className);
  static CObject* CreateObject(const char* className);
  static CObject* CreateObject(const char16_t* className);
};

namespace mv {
// Adds a record to the registry at static initialisation; the first record of
// a name wins. Returns true so that it can initialise a namespace-scope flag.
bool RegisterRuntimeClass(const CRuntimeClass* record);
}  // namespace mv

class CObject {
 public:
  virtual ~CObject() = default;

  virtual const CRuntimeClass* GetRuntimeClass() const;
  virtual void Serialize(CArchive& ar);
  virtual void AssertValid() const {}

  bool IsKindOf(const CRuntimeClass* cls) const;
  bool IsSerializable() const;

  static const CRuntimeClass classCObject;

 protected:
  CObject() = default;
  // Copying copies nothing of the base: subclasses that are values opt in.
  CObject(const CObject&) = default;
  CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(class_name) (&class_name::class##class_name)

#define DECLARE_DYNAMIC(class_name)                   \
 public:                                              \
  static const CRuntimeClass class##class_name;       \
  const CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(class_name) \
  DECLARE_DYNAMIC(class_name)         \
  static CObject* CreateObject();

#define DECLARE_SERIAL(class_name) \
  DECLARE_DYNCREATE(class_name)    \
  friend CArchive& operator>>(CArchive& ar, class_name*& object);

#define MV_IMPLEMENT_RUNTIMECLASS(class_name, base_class, schema, create)                           \
  const CRuntimeClass class_name::class##class_name = {#class_name, static_cast<int>(sizeof(class_name)), \
                                                       (schema), (create), RUNTIME_CLASS(base_class)};  \
  const CRuntimeClass* class_name::GetRuntimeClass() const { return RUNTIME_CLASS(class_name); }      \
  [[maybe_unused]] static const bool mvRegistered##class_name = mv::RegisterRuntimeClass(RUNTIME_CLASS(class_name));

#define IMPLEMENT_DYNAMIC(class_name, base_class) \
  MV_IMPLEMENT_RUNTIMECLASS(class_name, base_class, 0xFFFF, nullptr)

#define IMPLEMENT_DYNCREATE(class_name, base_class)                       \
  CObject* class_name::CreateObject() { return new class_name; }          \
  MV_IMPLEMENT_RUNTIMECLASS(class_name, base_class, 0xFFFF, class_name::CreateObject)

#define IMPLEMENT_SERIAL(class_name, base_class, schema)                                    \
  CObject* class_name::CreateObject() { return new class_name; }                            \
  MV_IMPLEMENT_RUNTIMECLASS(class_name, base_class, schema, class_name::CreateObject)       \
  [[maybe_unused]] CArchive& operator>>(CArchive& ar, class_name*& object) {                               \
    object = static_cast<class_name*>(ar.ReadObject(RUNTIME_CLASS(class_name)));            \
    return ar;                                                                              \
  }

// Checked down-casts: DYNAMIC_DOWNCAST gives null when the object is not of
// the class; STATIC_DOWNCAST asserts that it is.
template <typename T>
T* MvDynamicDowncast(const CRuntimeClass* cls, CObject* object) {
  return object && object->IsKindOf(cls) ? static_cast<T*>(object) : nullptr;
}
#define DYNAMIC_DOWNCAST(class_name, object) MvDynamicDowncast<class_name>(RUNTIME_CLASS(class_name), (object))
#define STATIC_DOWNCAST(class_name, object) \
  (assert(!(object) || (object)->IsKindOf(RUNTIME_CLASS(class_name))), static_cast<class_name*>(object))
