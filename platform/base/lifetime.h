// Lifetimes that references can outlive. A script variable, a handle or a
// cache may name an object that its owner later removes or frees; such a
// reference keeps a weak token of the object and asks it before each use,
// so that a removed object is reported instead of read.
#pragma once

#include <memory>

// The lifetime an object shares with the references to it. The token is made
// on the first request, so objects nobody refers to pay for a null pointer
// only. A copy is a new object with a lifetime of its own; assignment keeps
// the target's lifetime (the object stays where it was).
class CMVLifetime {
 public:
  CMVLifetime() = default;
  CMVLifetime(const CMVLifetime&) noexcept {}
  CMVLifetime& operator=(const CMVLifetime&) noexcept { return *this; }
  ~CMVLifetime() = default;

  std::weak_ptr<const void> LifetimeToken() const {
    if (!m_token) m_token = std::make_shared<char>(0);
    return m_token;
  }
  // Whether a reference was ever handed out (the object must then keep its
  // address for as long as it lives).
  bool HasReferences() const { return m_token != nullptr; }
  // Ends every reference made so far while the object itself lives on (it
  // left the model, kept only by an undo record); new references are fine.
  void ExpireReferences() { m_token.reset(); }

 private:
  mutable std::shared_ptr<const void> m_token;
};

// A reference to an object that has a CMVLifetime: null once the object has
// gone or its references were expired.
template <typename T>
class CMVWeakRef {
 public:
  CMVWeakRef() = default;
  explicit CMVWeakRef(T* object) : m_object(object) {
    if (object) m_token = object->LifetimeToken();
  }

  T* Get() const { return m_token.expired() ? nullptr : m_object; }

 private:
  T* m_object = nullptr;
  std::weak_ptr<const void> m_token;
};
