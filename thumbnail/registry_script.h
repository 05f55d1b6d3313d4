// The extractor's registry script and the registrar that runs it, over the
// class keys (HKEY_CLASSES_ROOT) of the program's registry: the COM class
// with its ProgIDs, and the thumbnail-handler key under ".mvd", ".mvt" and
// ".mvx". Also the registration of the extractor's type library.
#pragma once

#include <string_view>
#include <vector>

#include "platform/base/scalar_types.h"

namespace mv {

// One key of a registry script. A value text may hold the placeholder
// "%MODULE%", replaced by the extractor's path.
struct RegScriptKey {
  enum class Removal {
    kNormal,       // removed on unregistration once nothing is left below it
    kNoRemove,     // kept on unregistration; only the keys below it go
    kForceRemove,  // deleted with everything below it before writing and on unregistration
  };
  std::u16string_view name;
  std::u16string_view defaultValue;  // empty: the key has no default value
  std::u16string_view valueName;     // one named text value, when not empty
  std::u16string_view valueData;
  Removal removal = Removal::kNormal;
  std::vector<RegScriptKey> children;
};

// The extractor's script (its resource 2000): the top-level keys.
const std::vector<RegScriptKey>& ExtractorRegistryScript();

// Runs `script` below HKEY_CLASSES_ROOT, writing (registering) or removing
// keys, with "%MODULE%" replaced by `modulePath`. Registering answers the
// first failure as a COM result; unregistering goes on past failures (a key
// already gone is no failure) and answers the first one all the same.
HRESULT RunRegistryScript(const std::vector<RegScriptKey>& script, bool registering, std::u16string_view modulePath);

// The type library's keys (TypeLib and the interface it describes), with
// the module as its file and the module's folder as help folder.
HRESULT RegisterExtractorTypeLib(std::u16string_view modulePath);
HRESULT UnregisterExtractorTypeLib();

}  // namespace mv
