// The in-process clipboard: open/empty/close, ownership, formats with
// delayed rendering and text conversions, registered format names.
#include "platform/user/clipboard.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "platform/user/user_internal.h"

namespace {

struct ClipState {
  bool open = false;
  HWND openBy = nullptr;
  HWND owner = nullptr;
  bool emptiedByOpener = false;
  bool rendering = false;
  bool foreign = false;     // the formats are another program's on the display
  std::vector<UINT> order;  // formats in the order they were set
  std::map<UINT, std::optional<std::vector<std::uint8_t>>> data;  // nullopt: rendered on request
};

ClipState& C() {
  static ClipState state;
  return state;
}

bool IsText(UINT f) { return f == CF_TEXT || f == CF_OEMTEXT || f == CF_UNICODETEXT; }

std::optional<std::vector<std::uint8_t>> Stored(UINT format) {
  auto it = C().data.find(format);
  if (it == C().data.end()) return std::nullopt;
  if (!it->second && C().foreign) {
    if (mv::user_detail::BackEnd* b = mv::user_detail::ActiveBackEnd())
      it->second = b->FetchForeignClipboard(format);
    return it->second;
  }
  if (!it->second && !C().rendering && IsWindow(C().owner)) {
    C().rendering = true;
    SendMessageW(C().owner, WM_RENDERFORMAT, format, 0);
    C().rendering = false;
    it = C().data.find(format);
    if (it == C().data.end()) return std::nullopt;
  }
  return it->second;
}

std::vector<std::uint8_t> Utf16ToBytes(const std::u16string& s) {
  std::vector<std::uint8_t> out;
  for (char16_t c : s) {
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  out.push_back(0);
  out.push_back(0);
  return out;
}

// Text formats are offered in each other's form. Characters outside Latin-1
// become '?' in the 8-bit forms.
std::optional<std::vector<std::uint8_t>> Converted(UINT format) {
  if (format == CF_UNICODETEXT) {
    for (UINT src : {CF_TEXT, CF_OEMTEXT}) {
      if (auto bytes = Stored(src)) {
        std::u16string s;
        for (std::uint8_t b : *bytes) {
          if (!b) break;
          s.push_back(static_cast<char16_t>(b));
        }
        return Utf16ToBytes(s);
      }
    }
    return std::nullopt;
  }
  auto wide = Stored(CF_UNICODETEXT);
  if (!wide) wide = Stored(format == CF_TEXT ? CF_OEMTEXT : CF_TEXT);
  else {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < wide->size(); i += 2) {
      const char16_t c = static_cast<char16_t>((*wide)[i] | ((*wide)[i + 1] << 8));
      if (!c) break;
      out.push_back(c < 0x100 ? static_cast<std::uint8_t>(c) : '?');
    }
    out.push_back(0);
    return out;
  }
  return wide;
}

bool Available(UINT format) {
  if (C().data.count(format)) return true;
  if (IsText(format))
    return C().data.count(CF_TEXT) || C().data.count(CF_OEMTEXT) || C().data.count(CF_UNICODETEXT);
  return false;
}

std::vector<UINT> AllFormats() {
  std::vector<UINT> out = C().order;
  const bool anyText = std::any_of(out.begin(), out.end(), IsText);
  if (anyText)
    for (UINT f : {CF_UNICODETEXT, CF_TEXT, CF_OEMTEXT})
      if (std::find(out.begin(), out.end(), f) == out.end()) out.push_back(f);
  return out;
}

}  // namespace

namespace mv::user_detail {
void ResetClipboard() { C() = ClipState(); }
}  // namespace mv::user_detail

BOOL OpenClipboard(HWND owner) {
  if (C().open) return FALSE;
  if (owner && !IsWindow(owner)) return FALSE;
  C().open = true;
  C().openBy = owner;
  C().emptiedByOpener = false;
  if (mv::user_detail::BackEnd* b = mv::user_detail::ActiveBackEnd()) {
    // Another program's clipboard replaces ours; its data is fetched when asked for.
    if (std::optional<std::vector<UINT>> formats = b->ForeignClipboardFormats()) {
      ClipState& c = C();
      if (!c.foreign && c.owner && IsWindow(c.owner)) SendMessageW(c.owner, WM_DESTROYCLIPBOARD, 0, 0);
      c.data.clear();
      c.order = *formats;
      for (UINT f : c.order) c.data[f] = std::nullopt;
      c.owner = nullptr;
      c.foreign = true;
    }
  }
  return TRUE;
}

BOOL CloseClipboard() {
  if (!C().open) return FALSE;
  C().open = false;
  C().openBy = nullptr;
  if (C().emptiedByOpener)
    if (mv::user_detail::BackEnd* b = mv::user_detail::ActiveBackEnd()) b->ClipboardOwned();
  return TRUE;
}

BOOL EmptyClipboard() {
  ClipState& c = C();
  if (!c.open) return FALSE;
  const HWND previous = c.owner;
  if (previous && IsWindow(previous)) SendMessageW(previous, WM_DESTROYCLIPBOARD, 0, 0);
  c.data.clear();
  c.order.clear();
  c.owner = c.openBy;
  c.emptiedByOpener = true;
  c.foreign = false;
  return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  // Another program's formats are learnt when the clipboard opens. Asked
  // while it is closed (menus and buttons ask at every idle pass), the
  // clipboard opens to look again, a few times a second at most, so that
  // Paste follows what other programs copy.
  using Clock = std::chrono::steady_clock;
  static Clock::time_point lastForeignLook{};
  if (!C().open && mv::user_detail::ActiveBackEnd() != nullptr &&
      Clock::now() - lastForeignLook >= std::chrono::milliseconds(250)) {
    lastForeignLook = Clock::now();
    if (OpenClipboard(nullptr)) CloseClipboard();
  }
  return Available(format) ? TRUE : FALSE;
}

int CountClipboardFormats() { return static_cast<int>(AllFormats().size()); }

UINT EnumClipboardFormats(UINT previous) {
  if (!C().open) return 0;
  const std::vector<UINT> all = AllFormats();
  if (!previous) return all.empty() ? 0 : all.front();
  auto it = std::find(all.begin(), all.end(), previous);
  return (it == all.end() || it + 1 == all.end()) ? 0 : *(it + 1);
}

UINT RegisterClipboardFormatW(LPCWSTR name) {
  // One name space with registered messages: the same name gives the same id.
  return RegisterWindowMessageW(name);
}

int GetClipboardFormatNameW(UINT format, LPWSTR buffer, int capacity) {
  const auto& names = mv::user_detail::S().registeredById;
  if (format < kFirstRegisteredId || format - kFirstRegisteredId >= names.size() || !buffer || capacity <= 0)
    return 0;
  const std::u16string& name = names[format - kFirstRegisteredId];
  const int n = std::min<int>(static_cast<int>(name.size()), capacity - 1);
  std::copy_n(name.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

HWND GetClipboardOwner() { return IsWindow(C().owner) ? C().owner : nullptr; }
HWND GetOpenClipboardWindow() { return C().open ? C().openBy : nullptr; }

namespace mv {

bool SetClipboardBytes(UINT format, std::vector<std::uint8_t> bytes) {
  ClipState& c = C();
  if ((!c.open && !c.rendering) || !format) return false;
  if (!c.data.count(format)) c.order.push_back(format);
  c.data[format] = std::move(bytes);
  return true;
}

bool SetClipboardDelayed(UINT format) {
  ClipState& c = C();
  if (!c.open || !format || !c.owner) return false;  // only an owner can render later
  if (!c.data.count(format)) c.order.push_back(format);
  c.data[format] = std::nullopt;
  return true;
}

std::optional<std::vector<std::uint8_t>> GetClipboardBytes(UINT format) {
  if (!C().open) return std::nullopt;
  if (auto bytes = Stored(format)) return bytes;
  if (IsText(format)) return Converted(format);
  return std::nullopt;
}

}  // namespace mv
