// Helpers shared by the document's source files.
#pragma once

#include <cstdint>
#include <vector>

#include "core/mv_command.h"
#include "core/si_owner.h"
#include "model/shapes/paint.h"

class CMVMasterGroup;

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

// Command 96: the object a replacement took the place of, and that place.
struct ReplacedObjectRecord final : MVCommandRecord {
  void Detach() override { (void)object.release(); }
  std::unique_ptr<CMVPaint> object;
  CMVMasterGroup* container = nullptr;  // not owned
  std::int32_t index = 0;
};

}  // namespace mv
