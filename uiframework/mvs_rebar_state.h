// The band layout of a rebar kept in the registry: one key per rebar,
// named by the rebar's control id, with the bands' records ("RBI", 80
// bytes each, little-endian) and the control id of each band's child
// ("IDs"). Loading puts the bands back in the stored order by their
// children and gives each its stored sizes; a rebar whose band count
// changed since keeps its layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/afx/afx_string.h"
#include "platform/controls/rebar.h"

class CWnd;

namespace mv {

inline constexpr std::size_t kStoredBandSize = 80;

// The fields a stored record may set; never a window, text or bitmap.
inline constexpr UINT kStoredBandFields =
    RBBIM_STYLE | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_ID | RBBIM_IDEALSIZE | RBBIM_HEADERSIZE;

std::vector<std::uint8_t> EncodeStoredBands(const std::vector<REBARBANDINFOW>& bands);
// The records of a stored value; nothing when its size is not a whole
// number of records. Each record's mask is cut to kStoredBandFields.
std::optional<std::vector<REBARBANDINFOW>> DecodeStoredBands(const std::uint8_t* data, std::size_t size);
// The stored ids: nothing when the size is not a whole number of them.
std::optional<std::vector<std::int32_t>> DecodeStoredIds(const std::uint8_t* data, std::size_t size);

// Every rebar among the descendants of `frame`, in the order the window
// system enumerates them. Saving or loading stops at the first rebar
// whose key cannot be created or opened.
void SaveRebarStates(CWnd* frame, const CString& profile);
void LoadRebarStates(CWnd* frame, const CString& profile);

}  // namespace mv
