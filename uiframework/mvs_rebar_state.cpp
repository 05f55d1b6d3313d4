#include "uiframework/mvs_rebar_state.h"

#include "platform/afx/afx_rebar.h"
#include "uiframework/mvs_registry.h"

namespace mv {
namespace {

// The record's twenty 32-bit fields in their stored order; the handles and
// pointers among them are stored as 0.
void PutBand(std::vector<std::uint8_t>& out, const REBARBANDINFOW& b) {
  const std::uint32_t fields[] = {
      static_cast<std::uint32_t>(kStoredBandSize), b.fMask, b.fStyle, b.clrFore, b.clrBack, 0, b.cch,
      static_cast<std::uint32_t>(b.iImage), 0, b.cxMinChild, b.cyMinChild, b.cx, 0, b.wID, b.cyChild,
      b.cyMaxChild, b.cyIntegral, b.cxIdeal, 0, b.cxHeader};
  static_assert(sizeof fields == kStoredBandSize);
  for (std::uint32_t v : fields)
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

CString KeyOf(const CString& profile, HWND rebar) {
  CString key;
  key.Format(u"%sMVSRebar-%ld", profile.GetString(), static_cast<long>(::GetDlgCtrlID(rebar)));
  return key;
}

// Depth first, each window before its children, as the window system
// enumerates descendants.
void CollectRebars(HWND parent, std::vector<HWND>& out) {
  for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (DYNAMIC_DOWNCAST(CReBar, CWnd::FromHandlePermanent(child))) out.push_back(child);
    CollectRebars(child, out);
  }
}

REBARBANDINFOW BandAt(HWND rebar, int index, UINT mask) {
  REBARBANDINFOW band{};
  band.cbSize = sizeof band;
  band.fMask = mask;
  ::SendMessageW(rebar, RB_GETBANDINFOW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&band));
  return band;
}

bool SaveOne(HWND rebar, const CString& profile) {
  MVSRegistry registry(FALSE, FALSE);
  if (!registry.CreateKey(KeyOf(profile, rebar))) return false;
  const int count = static_cast<int>(::SendMessageW(rebar, RB_GETBANDCOUNT, 0, 0));
  if (count <= 0) return true;
  std::vector<REBARBANDINFOW> bands;
  std::vector<std::uint8_t> ids;
  for (int i = 0; i < count; ++i) {
    REBARBANDINFOW band = BandAt(rebar, i, kStoredBandFields | RBBIM_CHILD);
    const auto id = static_cast<std::uint32_t>(band.hwndChild ? ::GetDlgCtrlID(band.hwndChild) : 0);
    for (int shift = 0; shift < 32; shift += 8) ids.push_back(static_cast<std::uint8_t>(id >> shift));
    band.fMask &= ~RBBIM_CHILD;
    band.hwndChild = nullptr;
    bands.push_back(band);
  }
  registry.Write(u"RBI", EncodeStoredBands(bands));
  registry.Write(u"IDs", ids);
  return true;
}

bool LoadOne(HWND rebar, const CString& profile) {
  MVSRegistry registry(FALSE, TRUE);
  if (!registry.Open(KeyOf(profile, rebar))) return false;
  std::vector<BYTE> records, idBytes;
  if (!registry.Read(u"RBI", records) || !registry.Read(u"IDs", idBytes)) return true;
  const auto bands = DecodeStoredBands(records.data(), records.size());
  const auto ids = DecodeStoredIds(idBytes.data(), idBytes.size());
  const int count = static_cast<int>(::SendMessageW(rebar, RB_GETBANDCOUNT, 0, 0));
  if (!bands || !ids || bands->size() < ids->size() || static_cast<int>(ids->size()) != count) return true;
  for (int i = 0; i < count; ++i) {
    const std::int32_t wanted = (*ids)[static_cast<std::size_t>(i)];
    for (int j = i; j < count; ++j) {
      const HWND child = BandAt(rebar, j, RBBIM_CHILD).hwndChild;
      if (!child || ::GetDlgCtrlID(child) != wanted) continue;
      if (j != i) ::SendMessageW(rebar, RB_MOVEBAND, static_cast<WPARAM>(j), i);
      REBARBANDINFOW band = (*bands)[static_cast<std::size_t>(i)];
      ::SendMessageW(rebar, RB_SETBANDINFOW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&band));
      break;
    }
  }
  return true;
}

// Stops at the first rebar whose key cannot be had.
void VisitRebars(CWnd* frame, const CString& profile, bool (*visit)(HWND, const CString&)) {
  if (!frame || !frame->GetSafeHwnd()) return;
  std::vector<HWND> rebars;
  CollectRebars(frame->GetSafeHwnd(), rebars);
  for (HWND rebar : rebars)
    if (!visit(rebar, profile)) return;
}

}  // namespace

std::vector<std::uint8_t> EncodeStoredBands(const std::vector<REBARBANDINFOW>& bands) {
  std::vector<std::uint8_t> out;
  out.reserve(bands.size() * kStoredBandSize);
  for (const REBARBANDINFOW& band : bands) PutBand(out, band);
  return out;
}

std::optional<std::vector<REBARBANDINFOW>> DecodeStoredBands(const std::uint8_t* data, std::size_t size) {
  if (size % kStoredBandSize != 0 || (size > 0 && !data)) return std::nullopt;
  std::vector<REBARBANDINFOW> bands;
  for (std::size_t at = 0; at < size; at += kStoredBandSize) {
    const std::uint8_t* p = data + at;
    REBARBANDINFOW b{};
    b.cbSize = sizeof b;
    b.fMask = Get32(p + 4) & kStoredBandFields;
    b.fStyle = Get32(p + 8);
    b.cxMinChild = Get32(p + 36);
    b.cyMinChild = Get32(p + 40);
    b.cx = Get32(p + 44);
    b.wID = Get32(p + 52);
    b.cyChild = Get32(p + 56);
    b.cyMaxChild = Get32(p + 60);
    b.cyIntegral = Get32(p + 64);
    b.cxIdeal = Get32(p + 68);
    b.cxHeader = Get32(p + 76);
    bands.push_back(b);
  }
  return bands;
}

std::optional<std::vector<std::int32_t>> DecodeStoredIds(const std::uint8_t* data, std::size_t size) {
  if (size % 4 != 0 || (size > 0 && !data)) return std::nullopt;
  std::vector<std::int32_t> ids;
  for (std::size_t at = 0; at < size; at += 4) ids.push_back(static_cast<std::int32_t>(Get32(data + at)));
  return ids;
}

void SaveRebarStates(CWnd* frame, const CString& profile) { VisitRebars(frame, profile, SaveOne); }

void LoadRebarStates(CWnd* frame, const CString& profile) { VisitRebars(frame, profile, LoadOne); }

}  // namespace mv
