// References that scripts hold to objects of the database tree. Deletes,
// refreshes and closes free objects that a script variable may still name,
// and script objects get no destroy callback; a reference therefore watches
// its object's lifetime and answers null once the object is gone, which the
// script engine reports as an invalid object reference.
#pragma once

#include <memory>

// The lifetime an object shares with the references to it. A copy is a new
// object with a lifetime of its own.
class CMVBLifetime {
 public:
  CMVBLifetime() = default;
  CMVBLifetime(const CMVBLifetime&) : CMVBLifetime() {}
  CMVBLifetime& operator=(const CMVBLifetime&) { return *this; }

  std::weak_ptr<const void> LifetimeToken() const { return m_token; }

 private:
  std::shared_ptr<const void> m_token = std::make_shared<char>(0);
};

template <typename T>
class CMVBRef {
 public:
  CMVBRef() = default;
  explicit CMVBRef(T* object) : m_object(object) {
    if (object) m_token = object->LifetimeToken();
  }

  // The object, or null when there was none or it has been deleted.
  T* Get() const { return m_token.expired() ? nullptr : m_object; }

 private:
  T* m_object = nullptr;
  std::weak_ptr<const void> m_token;
};
