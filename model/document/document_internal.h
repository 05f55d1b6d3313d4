// Helpers shared by the document's source files.
#pragma once

#include <cstdint>
#include <vector>

#include "core/si_owner.h"

namespace mv {

// Everything inside `root` (a page or a group), outermost first: its
// children, then theirs.
inline std::vector<CMVSIOwner*> ObjectsInside(CMVSIOwner& root) {
  std::vector<CMVSIOwner*> objects;
  for (std::int32_t i = 0; CMVSIOwner* top = root.GetChild(i); ++i) objects.push_back(top);
  for (std::size_t k = 0; k < objects.size(); ++k) {
    for (std::int32_t i = 0; CMVSIOwner* child = objects[k]->GetChild(i); ++i) objects.push_back(child);
  }
  return objects;
}

// The object followed by everything inside it.
inline std::vector<CMVSIOwner*> ObjectTree(CMVSIOwner& object) {
  std::vector<CMVSIOwner*> objects = ObjectsInside(object);
  objects.insert(objects.begin(), &object);
  return objects;
}

}  // namespace mv
