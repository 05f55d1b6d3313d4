// SmallVector: a list of plain values that keeps its first N in place and
// goes to the heap only beyond them. The dependency graph keeps such a list
// for every cell that reads others and for every cell read; nearly all of
// them hold one or two entries, and a heap block each made most of the
// graph's allocations.
//
// Only for values copied and dropped without any work of their own (pointers
// and pairs of them). Pointers into the list are invalidated
// by any change to it and by moving the list itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace mv {

template <class T, std::size_t N>
class SmallVector {
  static_assert(std::is_trivially_copy_constructible_v<T> && std::is_trivially_destructible_v<T>,
                "values are copied as bytes and never destroyed");
  static_assert(N > 0, "at least one value in place");

 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  SmallVector() = default;
  SmallVector(const SmallVector& other) { Assign(other.begin(), other.size()); }
  SmallVector(SmallVector&& other) noexcept { Take(other); }
  SmallVector& operator=(const SmallVector& other) {
    if (this != &other) {
      clear();
      Assign(other.begin(), other.size());
    }
    return *this;
  }
  SmallVector& operator=(SmallVector&& other) noexcept {
    if (this != &other) {
      Free();
      Take(other);
    }
    return *this;
  }
  ~SmallVector() { Free(); }

  std::size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  T* data() { return OnHeap() ? m_heap : InPlace(); }
  const T* data() const { return OnHeap() ? m_heap : InPlace(); }
  T* begin() { return data(); }
  T* end() { return data() + m_size; }
  const T* begin() const { return data(); }
  const T* end() const { return data() + m_size; }
  T& operator[](std::size_t i) { return data()[i]; }
  const T& operator[](std::size_t i) const { return data()[i]; }
  T& front() { return data()[0]; }
  const T& front() const { return data()[0]; }
  T& back() { return data()[m_size - 1]; }
  const T& back() const { return data()[m_size - 1]; }

  void push_back(const T& value) {
    if (m_size == m_capacity) Reserve(m_capacity * 2);
    ::new (static_cast<void*>(data() + m_size)) T(value);
    ++m_size;
  }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    push_back(T(std::forward<Args>(args)...));
    return back();
  }
  void reserve(std::size_t capacity) {
    if (capacity > m_capacity) Reserve(capacity);
  }
  // The values of [first, last) or `count` copies of `value`, in the room
  // the list has while they fit.
  void assign(const T* first, const T* last) {
    m_size = 0;
    Assign(first, static_cast<std::size_t>(last - first));
  }
  void assign(std::size_t count, const T& value) {
    m_size = 0;
    reserve(count);
    std::uninitialized_fill_n(data(), count, value);
    m_size = static_cast<std::uint32_t>(count);
  }
  void pop_back() { --m_size; }
  // Keeps the room it has.
  void clear() { m_size = 0; }

 private:
  bool OnHeap() const { return m_capacity > N; }
  T* InPlace() { return std::launder(reinterpret_cast<T*>(m_place)); }
  const T* InPlace() const { return std::launder(reinterpret_cast<const T*>(m_place)); }

  void Reserve(std::size_t capacity) {
    T* room = static_cast<T*>(::operator new(capacity * sizeof(T)));
    std::uninitialized_copy_n(data(), m_size, room);
    Free();
    m_heap = room;
    m_capacity = static_cast<std::uint32_t>(capacity);
  }
  void Assign(const T* values, std::size_t count) {
    if (count > m_capacity) Reserve(count);
    std::uninitialized_copy_n(values, count, data());
    m_size = static_cast<std::uint32_t>(count);
  }
  void Take(SmallVector& other) {
    m_size = other.m_size;
    m_capacity = other.m_capacity;
    if (other.OnHeap()) {
      m_heap = other.m_heap;
    } else {
      std::uninitialized_copy_n(other.InPlace(), m_size, InPlace());
    }
    other.m_size = 0;
    other.m_capacity = N;
  }
  void Free() {
    if (OnHeap()) ::operator delete(m_heap);
    m_capacity = N;
  }

  std::uint32_t m_size = 0;
  std::uint32_t m_capacity = N;
  union {
    T* m_heap;
    alignas(T) unsigned char m_place[N * sizeof(T)];
  };
};

}  // namespace mv
