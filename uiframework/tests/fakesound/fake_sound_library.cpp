// Stands in for the desktop's event-sound library: it keeps the event ids it
// is asked to play, so that a test can read them back by name.
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>

namespace {
std::string g_played;  // event ids, each ended by '\n'
int g_context = 0;
int g_contexts = 0;
}  // namespace

extern "C" {

__attribute__((visibility("default"))) int ca_context_create(void** context) {
  *context = &g_context;
  ++g_contexts;
  return 0;
}

__attribute__((visibility("default"))) int ca_context_destroy(void* context) {
  if (context != &g_context) return -1;
  --g_contexts;
  return 0;
}

// Properties come as key, value pairs ended by a null key.
__attribute__((visibility("default"))) int ca_context_play(void* context, std::uint32_t id, ...) {
  if (context != &g_context) return -1;
  va_list props;
  va_start(props, id);
  for (const char* key = va_arg(props, const char*); key; key = va_arg(props, const char*)) {
    const char* value = va_arg(props, const char*);
    if (std::strcmp(key, "event.id") == 0) g_played += std::string(value) + "\n";
  }
  va_end(props);
  return 0;
}

__attribute__((visibility("default"))) const char* fake_sound_played() { return g_played.c_str(); }
__attribute__((visibility("default"))) int fake_sound_contexts() { return g_contexts; }
}
