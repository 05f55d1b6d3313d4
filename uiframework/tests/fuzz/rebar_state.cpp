// A rebar's stored band layout from the registry: any bytes read as band
// records or child ids are whole records or refused, and a record never
// asks to set a window, a text or a bitmap.
#include <cstdlib>

#include "tools/fuzz/fuzz_target.h"
#include "uiframework/mvs_rebar_state.h"

MV_FUZZ_TARGET(rebar_state) {
  if (const auto bands = mv::DecodeStoredBands(data, size)) {
    if (bands->size() * mv::kStoredBandSize != size) std::abort();
    for (const REBARBANDINFOW& band : *bands)
      if ((band.fMask & ~mv::kStoredBandFields) != 0 || band.hwndChild || band.lpText || band.hbmBack) std::abort();
    const auto again = mv::DecodeStoredBands(mv::EncodeStoredBands(*bands).data(), size);
    if (!again || again->size() != bands->size()) std::abort();
  }
  if (const auto ids = mv::DecodeStoredIds(data, size))
    if (ids->size() * 4 != size) std::abort();
}
