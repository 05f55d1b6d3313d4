// The evaluation stack of the MVBasic machine: locals, arguments, return
// addresses and temporaries. Its cells never move (by-reference arguments
// point into it), so it has fixed storage and refuses to grow: a push onto a
// full stack raises error 28 and hands back a scratch cell.
#pragma once

#include <cstddef>
#include <memory>
#include <span>

#include "script/basic_value.h"

class CBStack {
 public:
  static constexpr std::size_t kCapacity = 4096;

  CBStack() : m_cells(std::make_unique<CBValue[]>(kCapacity)) {}

  static CBStack& Global();

  // A fresh empty cell on top; error 28 and a scratch cell when full.
  CBValue& Push() {
    if (m_count >= kCapacity) return Overflow();
    return m_cells[m_count++];
  }
  bool Full() const { return m_count >= kCapacity; }
  // The former top cell; valid until the next push (the caller clears it).
  CBValue& Pop() { return m_count ? m_cells[--m_count] : m_cells[0]; }
  // n places below the top (0 = top).
  CBValue& Peek(std::size_t n) { return m_cells[m_count - 1 - n]; }
  CBValue& At(std::size_t index) { return m_cells[index]; }
  std::span<CBValue> Top(std::size_t n) { return {m_cells.get() + m_count - n, n}; }
  std::size_t Count() const { return m_count; }
  std::size_t Capacity() const { return kCapacity; }
  // Pops and clears cells down to `count`.
  void Unwind(std::size_t count) {
    while (m_count > count) m_cells[--m_count].Clear();
  }

 private:
  CBValue& Overflow();

  std::unique_ptr<CBValue[]> m_cells;
  std::size_t m_count = 0;
  CBValue m_scratch;
};
