#include "core/script_engine.h"

namespace mv {
namespace {
IScriptEngine* g_engine = nullptr;
}

IScriptEngine* GetScriptEngine() { return g_engine; }
void SetScriptEngine(IScriptEngine* engine) { g_engine = engine; }

std::recursive_mutex& ScriptMutex() {
  static std::recursive_mutex fallback;
  return g_engine ? g_engine->Mutex() : fallback;
}

}  // namespace mv
