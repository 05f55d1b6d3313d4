#include "database/mvb_collection.h"

#include "database/mvb_base.h"

void CMVBProperty::SetFromScript(CMVBValue value) {
  if (!m_writable) RaiseDatabaseError(mv::db::kPropertyReadOnly);
  m_value = std::move(value);
}

void CMVBProperties::Add(CMVBProperty* property) {
  if (property == nullptr) return;
  if (int code = Append(property, true); code != mv::db::kOk) RaiseDatabaseError(code);
  if (GetOwner() != nullptr && property->IsInheritable()) GetOwner()->PropagateProperty(*property);
}

CMVBCollection::CMVBCollection(CMVBBase* owner, int ownKind) : m_kind(ownKind) { SetOwner(owner); }

bool CMVBCollection::Accepts(const CMVBBase* object) const {
  return object != nullptr && object->GetKind() == m_kind - 1;
}

bool CMVBCollection::IsReadOnly() const {
  switch (m_kind) {
    case kWorkspaces:
    case kDatabases:
    case kConnections:
    case kRecordsets:
      return false;
    default:
      return GetOwner() != nullptr && GetOwner()->HasFlag(CMVBBase::kReadOnly);
  }
}

int CMVBCollection::Append(CMVBBase* object, bool asMember) {
  if (object == nullptr) return mv::db::kItemNotFound;
  if (!Accepts(object)) return mv::db::kTypeMismatch;
  // Another collection owns it: taking it here would free it twice.
  if (object->GetContainingCollection() != nullptr && object->GetContainingCollection() != this) {
    return mv::db::kAlreadyInCollection;
  }
  int code = CMVBBaseCollection<CMVBBase>::Append(object, asMember);
  if (code == mv::db::kOk) object->SetContainingCollection(this);
  return code;
}

void CMVBCollection::EnsureFilled() {
  if (m_filled || GetOwner() == nullptr) return;
  m_filled = true;
  (void)GetOwner()->RefreshCollection(m_kind);
}

int CMVBCollection::Count() {
  EnsureFilled();
  return GetCount();
}

CMVBBase* CMVBCollection::GetByNameFromScript(std::u16string_view name) {
  EnsureFilled();
  return GetByName(name);
}

CMVBBase* CMVBCollection::GetByNumber(int position) {
  EnsureFilled();
  return GetAt(position);
}

void CMVBCollection::DeleteByName(std::u16string_view name) {
  EnsureFilled();
  DeleteAt(IndexOfName(name));
}

void CMVBCollection::DeleteAt(int position) {
  EnsureFilled();
  if (GetAt(position) == nullptr) return;
  if (IsReadOnly()) RaiseDatabaseError(mv::db::kObjectReadOnly);
  std::unique_ptr<CMVBBase> object = TakeAt(position);
  // The drop may raise; the object goes with the unwinding either way.
  object->DropFromDatabase();
}

void CMVBCollection::AppendFromScript(CMVBBase* object) {
  if (object == nullptr) return;
  if (IsReadOnly()) RaiseDatabaseError(mv::db::kObjectReadOnly);
  if (object->GetName().empty()) RaiseDatabaseError(mv::db::kCantCreateObject);
  EnsureFilled();
  if (int code = Append(object, true); code != mv::db::kOk) RaiseDatabaseError(code);
  int code;
  try {
    code = object->CreateInDatabase();
  } catch (...) {
    // A statement that could not even be written made nothing either.
    (void)MoveToPending(object);
    throw;
  }
  if (code != mv::db::kOk) (void)MoveToPending(object);
}

void CMVBCollection::Refresh() {
  if (GetOwner() == nullptr) return;
  m_filled = true;
  (void)GetOwner()->RefreshCollection(m_kind);
}
