// Registry text as the store's own file and as an imported script: both go
// through one parser, then the script's operations are applied to a store
// that lives in memory only.
#include <span>

#include "platform/registry/registry_store.h"
#include "platform/registry/registry_text.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(registry_text) {
  const std::span<const std::uint8_t> bytes(data, size);
  (void)mv::ParseRegText(mv::DecodeRegText(bytes), mv::kRegStoreHeader);
  mv::RegistryStore store;
  if (store.ImportScript(bytes).ok()) (void)store.ToText();
}
