#include "wizards/chart/garbage.h"

namespace mv::wizards {

namespace {
GarbageKiller* g_garbageKiller = nullptr;
}

Garbage::Garbage() { GarbageKiller::Instance().Register(this); }

GarbageKiller::~GarbageKiller() {
  // An object's destructor may look at the registry's list; take it out first.
  std::vector<std::unique_ptr<PrivateGarbage>> objects = std::move(m_objects);
  m_objects.clear();
  for (auto& object : objects) object.reset();
}

void GarbageKiller::Register(PrivateGarbage* object) { m_objects.emplace_back(object); }

GarbageKiller& GarbageKiller::Instance() {
  if (!g_garbageKiller) g_garbageKiller = new GarbageKiller;
  return *g_garbageKiller;
}

bool GarbageKiller::Exists() { return g_garbageKiller != nullptr; }

void GarbageKiller::DestroyInstance() {
  GarbageKiller* killer = g_garbageKiller;
  g_garbageKiller = nullptr;
  delete killer;
}

}  // namespace mv::wizards
