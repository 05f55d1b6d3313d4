// TailVector: a list 16 bytes wide whose first storage may be lent to it by
// the block that holds it, the room allocated behind its owner, so that an
// owner and its values take one heap block. Compiled formulas are held so:
// a drawing holds them by the hundred thousand, and a block for the formula
// and another for its items doubled their heap overhead.
//
// Lent storage is never freed by the list; outgrowing it moves the values
// to storage of the list's own, and the lent room stays unused. Moving a
// list whose storage is lent moves its values one by one. Pointers into the
// list are invalidated by any change that outgrows its room.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <utility>

namespace mv {

template <class T>
class TailVector {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = T*;
  using const_iterator = const T*;
  using reverse_iterator = std::reverse_iterator<T*>;
  using const_reverse_iterator = std::reverse_iterator<const T*>;

  TailVector() = default;
  TailVector(const TailVector& other) { assign(other.begin(), other.end()); }
  TailVector(TailVector&& other) { *this = std::move(other); }
  TailVector(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
  ~TailVector() {
    clear();
    Free();
  }
  TailVector& operator=(const TailVector& other) {
    if (this != &other) assign(other.begin(), other.end());
    return *this;
  }
  // Takes the other's own storage; lent storage stays with its block, and
  // its values are moved across.
  TailVector& operator=(TailVector&& other) {
    if (this == &other) return *this;
    if (other.IsLent() || (IsLent() && other.m_size <= capacity())) {
      assign(std::make_move_iterator(other.begin()), std::make_move_iterator(other.end()));
      other.clear();
      return *this;
    }
    clear();
    Free();
    m_data = std::exchange(other.m_data, nullptr);
    m_size = std::exchange(other.m_size, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
    return *this;
  }
  TailVector& operator=(std::initializer_list<T> values) {
    assign(values.begin(), values.end());
    return *this;
  }

  // Lends `room` values of storage to an empty list that has none.
  void Lend(T* storage, std::uint32_t room) {
    m_data = storage;
    m_capacity = room | kLent;
  }
  bool IsLent() const { return (m_capacity & kLent) != 0; }

  std::size_t size() const { return m_size; }
  std::size_t capacity() const { return m_capacity & ~kLent; }
  bool empty() const { return m_size == 0; }
  T* data() { return m_data; }
  const T* data() const { return m_data; }
  T* begin() { return m_data; }
  T* end() { return m_data + m_size; }
  const T* begin() const { return m_data; }
  const T* end() const { return m_data + m_size; }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
  T& operator[](std::size_t i) { return m_data[i]; }
  const T& operator[](std::size_t i) const { return m_data[i]; }
  T& front() { return m_data[0]; }
  const T& front() const { return m_data[0]; }
  T& back() { return m_data[m_size - 1]; }
  const T& back() const { return m_data[m_size - 1]; }

  void clear() {
    std::destroy(begin(), end());
    m_size = 0;
  }
  void reserve(std::size_t count) {
    if (count > capacity()) Move(count);
  }
  // The values of [first, last), in room taken to fit them when the list's
  // is too small. Forward iterators only: the count is taken first.
  template <class It>
  void assign(It first, It last) {
    clear();
    reserve(static_cast<std::size_t>(std::distance(first, last)));
    std::uninitialized_copy(first, last, m_data);
    m_size = static_cast<std::uint32_t>(std::distance(first, last));
  }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (m_size == capacity()) Move(m_size < 4 ? 4 : 2 * std::size_t{m_size});
    T* made = ::new (static_cast<void*>(m_data + m_size)) T(std::forward<Args>(args)...);
    ++m_size;
    return *made;
  }
  void push_back(const T& value) { emplace_back(value); }
  void push_back(T&& value) { emplace_back(std::move(value)); }
  void pop_back() {
    --m_size;
    std::destroy_at(m_data + m_size);
  }
  // Puts `value` before `at`, the later ones moving down one place.
  T* insert(T* at, T&& value) {
    const std::size_t index = static_cast<std::size_t>(at - begin());
    emplace_back(std::move(value));
    std::rotate(begin() + index, end() - 1, end());
    return begin() + index;
  }
  // Removes the value at `at`, the later ones moving up one place.
  T* erase(T* at) {
    std::move(at + 1, end(), at);
    pop_back();
    return at;
  }
  void resize(std::size_t count) {
    while (m_size > count) pop_back();
    reserve(count);
    while (m_size < count) emplace_back();
  }
  void swap(TailVector& other) {
    TailVector held(std::move(other));
    other = std::move(*this);
    *this = std::move(held);
  }

 private:
  static constexpr std::uint32_t kLent = 0x80000000u;

  // Moves the values to new storage of the list's own for `count` values.
  void Move(std::size_t count) {
    if (count >= kLent) throw std::bad_alloc();
    T* storage = static_cast<T*>(::operator new(count * sizeof(T)));
    std::uninitialized_move(begin(), end(), storage);
    std::destroy(begin(), end());
    Free();
    m_data = storage;
    m_capacity = static_cast<std::uint32_t>(count);
  }
  void Free() {
    if (!IsLent()) ::operator delete(m_data);
    m_data = nullptr;
    m_capacity = 0;
  }

  T* m_data = nullptr;
  std::uint32_t m_size = 0;
  std::uint32_t m_capacity = 0;  // values the storage holds; the top bit marks storage lent
};

}  // namespace mv
