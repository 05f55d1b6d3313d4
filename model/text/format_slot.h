// FormatSlot: a text's hold on one character run or paragraph record. The
// record is the text's own, or one shared by every text whose record holds
// the same plain values (no formula, no graph entry, no reference handed
// out), as nearly every text of a large drawing does.
//
// Writers never see a shared record: get() and the non-const accessors make
// it the text's own again first (a copy), so any cell pointer that reaches
// the dependency graph, an undo command or a script belongs to one text.
// Only the const accessors read a shared record in place.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

template <class T>
class FormatSlot {
 public:
  using element_type = T;

  FormatSlot() = default;
  // Takes the record as the text's own.
  FormatSlot(std::unique_ptr<T> record) : m_bits(reinterpret_cast<std::uintptr_t>(record.release())) {}
  FormatSlot(FormatSlot&& other) noexcept : m_bits(std::exchange(other.m_bits, 0)) {}
  FormatSlot& operator=(FormatSlot&& other) noexcept {
    if (this != &other) {
      Reset();
      m_bits = std::exchange(other.m_bits, 0);
    }
    return *this;
  }
  ~FormatSlot() { Reset(); }

  explicit operator bool() const { return m_bits != 0; }
  const T& operator*() const { return Read(); }
  const T* operator->() const { return &Read(); }
  T& operator*() { return *get(); }
  T* operator->() { return get(); }
  // The record as the text's own, made so first; null for an empty slot.
  T* get() const { return IsShared() ? Unshare() : reinterpret_cast<T*>(m_bits); }
  // The record in place, shared or not; valid until the slot changes.
  const T& Read() const { return *reinterpret_cast<const T*>(m_bits & ~kShared); }
  // Hands the own record over, leaving the slot empty.
  [[nodiscard]] std::unique_ptr<T> release() {
    T* own = get();
    m_bits = 0;
    return std::unique_ptr<T>(own);
  }
  bool IsShared() const { return (m_bits & kShared) != 0; }
  // A slot of equal values: the shared record held once more, or a copy of
  // the own one (T::CopyFrom, formulas included).
  [[nodiscard]] FormatSlot Copied() const;
  // Trades an own plain record for the shared one of equal values (made on
  // the first such record). Pointers to the own record die with it.
  void Share();

 private:
  static constexpr std::uintptr_t kShared = 1;
  T* Unshare() const;
  void Reset();

  mutable std::uintptr_t m_bits = 0;  // the record's address, | kShared for a shared one
};

class CharFormatSet;
class CMVParaProps;
extern template class FormatSlot<CharFormatSet>;
extern template class FormatSlot<CMVParaProps>;
