// ReferenceMemo: what putting formulas into identifier form found out about
// the objects they name, kept while one object's stored form is written. A
// connector's formulas name the same few cells, of its own and of the shapes
// it is glued to, over and over (each end's two coordinates read each point
// of the shape twice, and both coordinates go the same way): each cell is
// probed for its section and row once, each path step taken once.
#pragma once

#include <array>
#include <cstdint>

class CMVProperty;
class CMVSIOwner;

namespace mv {

class ReferenceMemo {
 public:
  // Forgets everything: what was found holds only while the objects stay as
  // they are, which a writer knows for the length of one object's form.
  void Clear() { ++m_generation; }

  // The section and row `on`'s `cell` of `number` was found at, if kept.
  bool FindProbe(const CMVSIOwner* on, const CMVProperty* cell, std::int32_t number, std::int32_t& first,
                 std::int32_t& second) const {
    const Probe& kept = m_probes[Slot(cell)];
    if (kept.generation != m_generation || kept.cell != cell || kept.on != on || kept.number != number) return false;
    first = kept.first;
    second = kept.second;
    return true;
  }
  void KeepProbe(const CMVSIOwner* on, const CMVProperty* cell, std::int32_t number, std::int32_t first,
                 std::int32_t second) {
    m_probes[Slot(cell)] = {m_generation, on, cell, number, first, second};
  }

  // Where the path step `opcode` with `arg` from `from` led, if kept
  // (`to` may be null: the step found nothing).
  bool FindStep(const CMVSIOwner* from, std::uint8_t opcode, std::int32_t arg, CMVSIOwner*& to) const {
    const Step& kept = m_steps[Slot(from, arg)];
    if (kept.generation != m_generation || kept.from != from || kept.opcode != opcode || kept.arg != arg) return false;
    to = kept.to;
    return true;
  }
  void KeepStep(const CMVSIOwner* from, std::uint8_t opcode, std::int32_t arg, CMVSIOwner* to) {
    m_steps[Slot(from, arg)] = {m_generation, from, opcode, arg, to};
  }

 private:
  static constexpr std::size_t kSlots = 64;
  // Cells and objects are heap blocks: the bits below their alignment tell
  // nothing.
  static std::size_t Slot(const void* p, std::int32_t salt = 0) {
    const auto bits = reinterpret_cast<std::uintptr_t>(p);
    return ((bits >> 4) ^ (bits >> 10) ^ static_cast<std::uint32_t>(salt)) % kSlots;
  }
  struct Probe {
    std::uint64_t generation = 0;  // entries of an earlier generation are gone
    const CMVSIOwner* on = nullptr;
    const CMVProperty* cell = nullptr;
    std::int32_t number = 0;
    std::int32_t first = 0, second = 0;  // 0-based section and row
  };
  struct Step {
    std::uint64_t generation = 0;
    const CMVSIOwner* from = nullptr;
    std::uint8_t opcode = 0;
    std::int32_t arg = 0;
    CMVSIOwner* to = nullptr;
  };
  std::uint64_t m_generation = 1;  // never 0, the generation of no entry
  std::array<Probe, kSlots> m_probes{};
  std::array<Step, kSlots> m_steps{};
};

}  // namespace mv
