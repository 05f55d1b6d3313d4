// A dynamic_cast whose answer is kept for the last object asked about: casts
// across the many bases of a document cost about a thousand instructions,
// and paths run per shape ask the same one again and again. The answer is
// keyed by the object's address and its dynamic type, so an object freed and
// another of a different type made at the same address is cast afresh.
#pragma once

#include <typeinfo>

namespace mv {

template <typename To, typename From>
To* CachedCast(From* from) {
  struct Last {
    const void* object = nullptr;
    const std::type_info* type = nullptr;
    To* answer = nullptr;
  };
  thread_local Last last;
  if (from == nullptr) return nullptr;
  const std::type_info& type = typeid(*from);
  if (from != last.object || &type != last.type) last = {from, &type, dynamic_cast<To*>(from)};
  return last.answer;
}

}  // namespace mv
