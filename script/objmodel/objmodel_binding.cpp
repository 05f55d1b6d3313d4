#include "script/objmodel/objmodel_internal.h"

#include <memory>

#include "core/si_owner.h"
#include "model/document/mv_document.h"
#include "script/basic_program.h"

namespace mv::objmodel {
namespace {

int ResultType(std::string_view code) {
  if (code.size() > 1) return kTypeObject;
  if (code == "N") return kTypeNoResult;
  return ParseParameterCodes(code).front().type;
}

}  // namespace

ClassBuilder::ClassBuilder(std::string_view name, CClassItem::CreateFn create, CClassItem::DestroyFn destroy)
    : m_item(CClassTable::Global().Register(std::make_unique<CClassItem>(name, std::move(create), std::move(destroy)))) {}

ClassBuilder& ClassBuilder::Method(std::string_view name, std::string_view result, std::string_view params,
                                   HostMethod fn) {
  CMethodItem& method = m_item.AddMethod(name, ResultType(result), ParseParameterCodes(params), std::move(fn));
  if (result.size() > 1) method.resultClass = NormaliseName(result);
  return *this;
}

ClassBuilder& ClassBuilder::Property(std::string_view name, std::string_view type, HostMethod get, HostMethod set) {
  const int code = ResultType(type);
  m_item.AddProperty(name, code, std::move(get), std::move(set));
  CPropertyItem* prop = m_item.FindProperty(name);
  if (type.size() > 1 && prop->getter) prop->getter->resultClass = NormaliseName(type);
  return *this;
}

void* ArgObject(Args a, std::size_t i, std::string_view className) {
  const CBValue& v = a[i].Deref();
  if (v.GetType() != kTypeObject || v.cls == nullptr) return nullptr;
  return v.cls->GetKey() == NormaliseName(className) ? v.ObjectPtr() : nullptr;
}

void StoreObject(CBValue& result, const void* object) {
  CClassItem* cls = result.cls;
  result = CBValue::ObjectRef(const_cast<void*>(object), cls);
}

void StoreObject(CBValue& result, const void* object, std::weak_ptr<const void> alive) {
  CClassItem* cls = result.cls;
  result = CBValue::WatchedRef(const_cast<void*>(object), cls, std::move(alive));
}

CMVDocument* DocumentOf(CMVSIOwner& owner) {
  CMVSIOwner* document = owner.GetDocument();
  return document ? document->AsDocument() : nullptr;
}

CMVUndoManager* RecordingUndo(CMVDocument* document) { return document ? document->GetRecordingUndo() : nullptr; }

void RequireExternalFiles() {
  if (!CBScriptHost::Current().ExternalFilesEnabled()) throw CBException(70, u"");
}

}  // namespace mv::objmodel
