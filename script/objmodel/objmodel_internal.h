// Helpers shared by the registrations of the script classes: a builder of
// class entries from compact type codes, readers of converted arguments and
// the stores of results.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "script/basic_error.h"
#include "script/basic_symbols.h"
#include "script/basic_value.h"

class CMVDocument;
class CMVSIOwner;
class CMVUndoManager;
class CMVWindow;

namespace mv::objmodel {

using Args = std::span<CBValue>;

// Result codes: the one-letter codes of ParseParameterCodes, "N" for no
// value, or a class name (longer than one letter) for an object of that class.
class ClassBuilder {
 public:
  ClassBuilder(std::string_view name, CClassItem::CreateFn create = {}, CClassItem::DestroyFn destroy = {});
  CClassItem& Item() { return m_item; }

  ClassBuilder& Method(std::string_view name, std::string_view result, std::string_view params, HostMethod fn);
  // A read-only property when `set` is empty.
  ClassBuilder& Property(std::string_view name, std::string_view type, HostMethod get, HostMethod set = {});
  // Objects of the class may be removed while scripts name them: references
  // watch the lifetime of the host object (of type T), and a member called
  // on a removed one is an invalid object reference.
  template <typename T>
  ClassBuilder& Watched() {
    m_item.SetWatch([](void* object) { return static_cast<T*>(object)->LifetimeToken(); });
    return *this;
  }

 private:
  CClassItem& m_item;
};

// Binds a handler written for the host type.
template <typename T, typename F>
HostMethod On(F f) {
  return [f](void* self, Args args, CBValue& result) { f(*static_cast<T*>(self), args, result); };
}

inline double ArgDouble(Args a, std::size_t i) { return a[i].Deref().AsDouble(); }
inline std::int32_t ArgLong(Args a, std::size_t i) { return static_cast<std::int32_t>(a[i].Deref().AsInt64()); }
inline bool ArgBool(Args a, std::size_t i) { return a[i].Deref().AsInt64() != 0; }
// A string the script never assigned arrives as no text: empty.
inline std::u16string ArgText(Args a, std::size_t i) {
  const std::u16string* text = a[i].Deref().TextPtr();
  return text ? *text : std::u16string();
}
// The host object of an object argument when it is of class `className`;
// null for Nothing and for objects of other classes.
void* ArgObject(Args a, std::size_t i, std::string_view className);
template <typename T>
T* ArgAs(Args a, std::size_t i, std::string_view className) {
  return static_cast<T*>(ArgObject(a, i, className));
}

// Stores an object (null allowed) into a result of an object member.
void StoreObject(CBValue& result, const void* object);
// The same for an object that lives inside another (a colour word, a format
// group): the reference dies with `alive`, the holder's lifetime.
void StoreObject(CBValue& result, const void* object, std::weak_ptr<const void> alive);
inline void StoreInteger(CBValue& result, std::int32_t v) { result.StoreInt(kTypeInteger, static_cast<std::int16_t>(v)); }

// The document of a model object; null without one.
CMVDocument* DocumentOf(CMVSIOwner& owner);
// The undo target of a script change: the document's undo manager while it
// records a group, else none.
CMVUndoManager* RecordingUndo(CMVDocument* document);

// Refuses, as run-time error 70, a member that reaches files by name while
// the external-files preference is off.
void RequireExternalFiles();

// The value scripts see as a window's ID: its handle's number.
std::int32_t WindowId(CMVWindow& window);

// The registrations, one per group of classes.
void RegisterValueClasses();
void RegisterApplicationClasses();
void RegisterDocumentClass();
void RegisterLibraryClasses();
void RegisterPageClasses();
void RegisterShapeClass();
void RegisterDatabaseClasses();
// Row, format, colour and style classes, before the classes that hand them out.
void RegisterRowClasses();
void RegisterFormatClasses();
// Members added to SHAPE and DOCUMENT by the files that hold their classes.
void RegisterShapeRowMembers(ClassBuilder& c);
void RegisterShapeTextMembers(ClassBuilder& c);
void RegisterShapeDrawingMembers(ClassBuilder& c);
void RegisterShapeAttributeMembers(ClassBuilder& c);
void RegisterDocumentFormatMembers(ClassBuilder& c);
void RegisterApplicationMenuMember(ClassBuilder& c);
void RegisterDocumentMenuMember(ClassBuilder& c);

}  // namespace mv::objmodel
