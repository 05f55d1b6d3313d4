// Objects that live exactly one wizard run: each registers with the
// process-wide registry, which the driver destroys when the run ends.
#pragma once

#include <memory>
#include <vector>

namespace mv::wizards {

class PrivateGarbage {
 public:
  virtual ~PrivateGarbage() = default;
};

// Registers itself on construction; the registry owns it from then on, so
// such objects are always made with new and never deleted by their maker.
class Garbage : public PrivateGarbage {
 protected:
  Garbage();
};

class GarbageKiller {
 public:
  GarbageKiller() = default;
  GarbageKiller(const GarbageKiller&) = delete;
  GarbageKiller& operator=(const GarbageKiller&) = delete;
  // Deletes the registered objects in registration order.
  ~GarbageKiller();

  void Register(PrivateGarbage* object);
  std::size_t Count() const { return m_objects.size(); }

  // The process-wide registry, made on first use.
  static GarbageKiller& Instance();
  static bool Exists();
  // End of a run: destroys the registry and forgets it.
  static void DestroyInstance();

 private:
  std::vector<std::unique_ptr<PrivateGarbage>> m_objects;
};

}  // namespace mv::wizards
