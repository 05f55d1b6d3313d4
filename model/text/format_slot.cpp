// The shared records behind FormatSlot: one pool per record type, keyed by
// the exact stored values, each record counting the texts that hold it.
#include "model/text/format_slot.h"

#include <array>
#include <bit>
#include <mutex>
#include <type_traits>
#include <unordered_map>

#include "core/text_attribute_groups.h"
#include "model/text/char_format_set.h"

namespace {

// A record's stored values as bits: equal keys write equal bytes (bit
// patterns, so 0 and -0 stay apart).
template <std::size_t N>
using Key = std::array<std::uint32_t, N>;

std::uint32_t Bits(float value) { return std::bit_cast<std::uint32_t>(value); }

// No formula, no graph flag (cells of a final type: the calls bind statically).
template <class Cell>
bool Plain(const Cell& cell) {
  if constexpr (std::is_base_of_v<CMVLinkProperty, Cell>) {
    return !cell.HasFormula() && cell.GetLinkFlags() == 0 && !cell.IsInEvaluation();
  } else {
    return !cell.IsSource();
  }
}

template <class T>
struct Traits;

template <>
struct Traits<CharFormatSet> {
  using KeyType = Key<10>;
  static bool Plain(const CharFormatSet& r) {
    return !r.HasReferences() && ::Plain(r.count) && ::Plain(r.style) && ::Plain(r.language) && ::Plain(r.size) &&
           ::Plain(r.font) && ::Plain(r.color) && ::Plain(r.pos) && ::Plain(r.spacing) && ::Plain(r.hyperlink) &&
           ::Plain(r.alpha);
  }
  static KeyType Of(const CharFormatSet& r) {
    return {static_cast<std::uint32_t>(r.count.GetValue()),
            r.style.GetValue(),
            r.language.GetValue(),
            static_cast<std::uint16_t>(r.size.GetValue()),
            static_cast<std::uint32_t>(r.font.GetValue()),
            r.color.GetValue().GetCode(),
            r.pos.GetValue(),
            Bits(r.spacing.GetValue()),
            static_cast<std::uint32_t>(r.hyperlink.GetValue()),
            r.alpha.GetValue()};
  }
};

template <>
struct Traits<CMVParaProps> {
  using KeyType = Key<13>;
  static bool Plain(const CMVParaProps& r) {
    return !r.HasReferences() && ::Plain(r.charCount) && ::Plain(r.leftIndent) && ::Plain(r.rightIndent) &&
           ::Plain(r.firstIndent) && ::Plain(r.spaceBefore) && ::Plain(r.spaceAfter) && ::Plain(r.lineSpacing) &&
           ::Plain(r.horizontalAlign) && ::Plain(r.bullet) && ::Plain(r.bulletChar) && ::Plain(r.bulletFont) &&
           ::Plain(r.bulletSize) && ::Plain(r.bulletColor);
  }
  static KeyType Of(const CMVParaProps& r) {
    return {static_cast<std::uint32_t>(r.charCount.GetValue()),
            Bits(r.leftIndent.GetValue()),
            Bits(r.rightIndent.GetValue()),
            Bits(r.firstIndent.GetValue()),
            Bits(r.spaceBefore.GetValue()),
            Bits(r.spaceAfter.GetValue()),
            Bits(r.lineSpacing.GetValue()),
            r.horizontalAlign.GetValue(),
            r.bullet.GetValue(),
            static_cast<std::uint32_t>(r.bulletChar.GetValue()),
            static_cast<std::uint32_t>(r.bulletFont.GetValue()),
            static_cast<std::uint16_t>(r.bulletSize.GetValue()),
            r.bulletColor.GetValue().GetCode()};
  }
};

template <class K>
std::size_t HashOf(const K& key) {
  std::uint64_t h = 0xcbf29ce484222325u;
  for (std::uint32_t v : key) h = (h ^ v) * 0x100000001b3u;
  return static_cast<std::size_t>(h);
}

template <class T>
struct Shared : T {
  typename Traits<T>::KeyType key;
  std::size_t hash = 0;
  std::uint32_t holders = 1;
};

// Texts live in several threads' documents, so the pool is locked; it is
// never destroyed, as texts held by statics may go after it would.
template <class T>
struct Pool {
  std::mutex lock;
  std::unordered_multimap<std::size_t, Shared<T>*> records;

  static Pool& Get() {
    static Pool& pool = *new Pool();
    return pool;
  }

  Shared<T>* Hold(const T& own) {
    typename Traits<T>::KeyType key = Traits<T>::Of(own);
    const std::size_t hash = HashOf(key);
    const std::lock_guard<std::mutex> held(lock);
    auto [first, last] = records.equal_range(hash);
    for (auto it = first; it != last; ++it) {
      if (it->second->key == key) {
        ++it->second->holders;
        return it->second;
      }
    }
    auto made = std::make_unique<Shared<T>>();
    made->CopyFrom(own);
    made->key = key;
    made->hash = hash;
    records.emplace(hash, made.get());
    return made.release();
  }

  void HoldAgain(Shared<T>* shared) {
    const std::lock_guard<std::mutex> held(lock);
    ++shared->holders;
  }

  void Drop(Shared<T>* shared) {
    const std::lock_guard<std::mutex> held(lock);
    if (--shared->holders != 0) return;
    auto [first, last] = records.equal_range(shared->hash);
    for (auto it = first; it != last; ++it) {
      if (it->second == shared) {
        records.erase(it);
        break;
      }
    }
    std::unique_ptr<Shared<T>> gone(shared);
  }
};

}  // namespace

template <class T>
T* FormatSlot<T>::Unshare() const {
  auto* shared = static_cast<Shared<T>*>(reinterpret_cast<T*>(m_bits & ~kShared));
  auto own = std::make_unique<T>();
  own->CopyFrom(*shared);
  Pool<T>::Get().Drop(shared);
  m_bits = reinterpret_cast<std::uintptr_t>(own.release());
  return reinterpret_cast<T*>(m_bits);
}

template <class T>
FormatSlot<T> FormatSlot<T>::Copied() const {
  FormatSlot copy;
  if (IsShared()) {
    Pool<T>::Get().HoldAgain(static_cast<Shared<T>*>(reinterpret_cast<T*>(m_bits & ~kShared)));
    copy.m_bits = m_bits;
  } else if (m_bits != 0) {
    auto own = std::make_unique<T>();
    own->CopyFrom(Read());
    copy.m_bits = reinterpret_cast<std::uintptr_t>(own.release());
  }
  return copy;
}

template <class T>
void FormatSlot<T>::Share() {
  if (m_bits == 0 || IsShared()) return;
  std::unique_ptr<T> own(reinterpret_cast<T*>(m_bits));
  if (!Traits<T>::Plain(*own)) {
    static_cast<void>(own.release());
    return;
  }
  T* shared = Pool<T>::Get().Hold(*own);
  m_bits = reinterpret_cast<std::uintptr_t>(shared) | kShared;
}

template <class T>
void FormatSlot<T>::Reset() {
  if (IsShared()) Pool<T>::Get().Drop(static_cast<Shared<T>*>(reinterpret_cast<T*>(m_bits & ~kShared)));
  else std::unique_ptr<T>(reinterpret_cast<T*>(m_bits)).reset();
  m_bits = 0;
}

template class FormatSlot<CharFormatSet>;
template class FormatSlot<CMVParaProps>;
