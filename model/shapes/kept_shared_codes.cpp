#include "model/shapes/kept_shared_codes.h"

#include <bit>

#include "core/mv_formula.h"
#include "core/shared_formula.h"

namespace {
constexpr std::uint8_t kCellOwnBits = CMVFormula::kSource | CMVFormula::kAuxiliary;
}  // namespace

void KeptSharedCodes::Form::Add(double value) { Add(std::bit_cast<std::uint64_t>(value)); }

bool KeptSharedCodes::Form::operator==(const Form& other) const {
  if (size != other.size) return false;
  for (std::size_t i = 0; i < size; ++i) {
    if (words[i] != other.words[i]) return false;
  }
  return true;
}

KeptSharedCodes::KeptSharedCodes() { (void)CMVSharedCode::InternedCount(); }

KeptSharedCodes::~KeptSharedCodes() {
  for (const Entry& entry : m_entries) CMVSharedCode::DropUse(entry.code);
}

const CMVSharedCode* KeptSharedCodes::Find(const Form& form, std::uint8_t& flags) const {
  for (const Entry& entry : m_entries) {
    if (entry.code != nullptr && entry.form == form) {
      flags = entry.flags;
      return entry.code;
    }
  }
  return nullptr;
}

void KeptSharedCodes::Keep(const Form& form, const CMVSharedCode& code, std::uint8_t cellFlags) {
  Entry& entry = m_entries[m_next];
  m_next = (m_next + 1) % kSize;
  CMVSharedCode::AddUse(code);
  CMVSharedCode::DropUse(entry.code);
  entry = {form, &code, static_cast<std::uint8_t>(cellFlags & ~kCellOwnBits)};
}

std::uint8_t KeptSharedCodes::WithCellBits(std::uint8_t flags, bool source, bool auxiliary) {
  if (source) flags |= CMVFormula::kSource;
  if (auxiliary) flags |= CMVFormula::kAuxiliary;
  return flags;
}
