#include "uiframework/mvs_user_tool_icon.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

#include "platform/controls/common_controls_ext.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/image_codecs.h"
#include "platform/shell/known_folders.h"

namespace mv {
namespace {

namespace fs = std::filesystem;

constexpr std::uintmax_t kMaxEntryBytes = 256 * 1024;
constexpr std::uintmax_t kMaxIconBytes = 4 * 1024 * 1024;
constexpr int kThemeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

std::string FirstWord(std::string_view command) {
  command = Trim(command);
  if (command.empty()) return {};
  if (command.front() == '"') {
    std::string word;
    for (std::size_t i = 1; i < command.size(); ++i) {
      if (command[i] == '\\' && i + 1 < command.size()) {
        word += command[++i];
      } else if (command[i] == '"') {
        return word;
      } else {
        word += command[i];
      }
    }
    return word;
  }
  const std::size_t end = command.find_first_of(" \t");
  return std::string(command.substr(0, end));
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool ReadSmallFile(const fs::path& path, std::uintmax_t limit, std::vector<std::uint8_t>& bytes) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(path, error);
  if (error || size == 0 || size > limit) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !bytes.empty();
}

std::vector<std::string> DataFolders() {
  std::vector<std::string> folders{XdgDataHome()};
  for (std::string& folder : XdgDataDirs()) folders.push_back(std::move(folder));
  return folders;
}

// Program name -> icon, from every desktop entry of the data folders; an
// earlier folder wins, as the desktop's own lookup does.
class EntryIndex {
 public:
  std::string IconFor(const std::string& programName) {
    std::lock_guard<std::mutex> guard(m_lock);
    const std::vector<std::string> folders = DataFolders();
    if (!m_built || folders != m_folders) Build(folders);
    const auto it = m_icons.find(programName);
    return it == m_icons.end() ? std::string() : it->second;
  }

 private:
  void Build(const std::vector<std::string>& folders) {
    m_icons.clear();
    m_folders = folders;
    m_built = true;
    for (const std::string& folder : folders) {
      std::error_code error;
      fs::directory_iterator entries(fs::path(folder) / "applications", error);
      if (error) continue;
      std::vector<fs::path> files;
      for (const fs::directory_entry& entry : entries) {
        if (entry.path().extension() == ".desktop") files.push_back(entry.path());
      }
      std::sort(files.begin(), files.end());
      for (const fs::path& file : files) {
        std::vector<std::uint8_t> bytes;
        if (!ReadSmallFile(file, kMaxEntryBytes, bytes)) continue;
        const DesktopEntryIcon entry =
            ParseDesktopEntry(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        if (entry.icon.empty()) continue;
        for (const std::string& program : {entry.tryExec, entry.exec}) {
          if (!program.empty()) m_icons.emplace(BaseName(program), entry.icon);
        }
      }
    }
  }

  std::mutex m_lock;
  bool m_built = false;
  std::vector<std::string> m_folders;
  std::map<std::string, std::string> m_icons;
};

EntryIndex& Index() {
  static EntryIndex index;
  return index;
}

// Without throwing: a name from stored settings can be too long for a path.
bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

// The icon file of a theme name: the smallest theme size that is not below
// `size` first, then larger ones, then the shared pixmaps.
fs::path FindIconFile(std::string name, int size) {
  if (name.empty()) return {};
  if (name.front() == '/') return Exists(name) ? fs::path(name) : fs::path();
  if (name.find('/') != std::string::npos) return {};  // no climbing out of the theme folders
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) name.resize(name.size() - 4);
  const std::vector<std::string> folders = DataFolders();
  std::vector<int> sizes;
  for (int s : kThemeSizes)
    if (s >= size) sizes.push_back(s);
  for (auto it = std::rbegin(kThemeSizes); it != std::rend(kThemeSizes); ++it)
    if (*it < size) sizes.push_back(*it);
  for (int s : sizes) {
    const std::string cell = std::to_string(s) + "x" + std::to_string(s);
    for (const std::string& folder : folders) {
      const fs::path file = fs::path(folder) / "icons" / "hicolor" / cell / "apps" / (name + ".png");
      if (Exists(file)) return file;
    }
  }
  for (const std::string& folder : folders) {
    const fs::path file = fs::path(folder) / "pixmaps" / (name + ".png");
    if (Exists(file)) return file;
  }
  return {};
}

// An icon from straight (not premultiplied) BGRA pixels of size x size.
HICON IconFromPixels(const std::vector<std::uint8_t>& bgra, int size) {
  std::uint8_t* bits = nullptr;
  HBITMAP color = CreateTopDownDib32(size, size, &bits);
  if (!color) return nullptr;
  std::uint8_t* maskBits = nullptr;
  HBITMAP mask = CreateTopDownDib32(size, size, &maskBits);
  if (!mask) {
    DeleteObject(color);
    return nullptr;
  }
  for (int i = 0; i < size * size; ++i) {
    const std::uint8_t* p = &bgra[static_cast<std::size_t>(i) * 4];
    const bool opaque = p[3] >= 128;
    // Transparent: white in the mask, black in the picture.
    for (int c = 0; c < 3; ++c) {
      bits[i * 4 + c] = opaque ? p[c] : 0;
      maskBits[i * 4 + c] = opaque ? 0 : 255;
    }
    bits[i * 4 + 3] = 0;
    maskBits[i * 4 + 3] = 0;
  }
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(color);
  DeleteObject(mask);
  return icon;
}

}  // namespace

HICON IconFromPng(std::span<const std::uint8_t> bytes, int size) {
  if (size <= 0) return nullptr;
  GpBitmap* image = nullptr;
  if (DecodeImage(bytes, &image) != Gdiplus::Ok || !image) return nullptr;
  UINT width = 0, height = 0;
  GpImage* asImage = reinterpret_cast<GpImage*>(image);
  GdipGetImageWidth(asImage, &width);
  GdipGetImageHeight(asImage, &height);
  HICON icon = nullptr;
  const GpRect rect{0, 0, static_cast<INT>(width), static_cast<INT>(height)};
  Gdiplus::BitmapData data{};
  // Icons are small: a picture this large is not one (and would cost much).
  constexpr UINT kMaxSide = 4096;
  if (width && height && width <= kMaxSide && height <= kMaxSide &&
      GdipBitmapLockBits(image, &rect, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data) ==
          Gdiplus::Ok) {
    // Each target pixel averages its block of source pixels, weighted by
    // their opacity so that transparent edges do not darken the picture.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * size * 4, 0);
    for (int ty = 0; ty < size; ++ty) {
      const UINT y0 = static_cast<UINT>(ty) * height / static_cast<UINT>(size);
      const UINT y1 = std::max(y0 + 1, static_cast<UINT>(ty + 1) * height / static_cast<UINT>(size));
      for (int tx = 0; tx < size; ++tx) {
        const UINT x0 = static_cast<UINT>(tx) * width / static_cast<UINT>(size);
        const UINT x1 = std::max(x0 + 1, static_cast<UINT>(tx + 1) * width / static_cast<UINT>(size));
        std::uint64_t sum[3] = {0, 0, 0}, alpha = 0, count = 0;
        for (UINT y = y0; y < y1 && y < height; ++y) {
          const auto* row = static_cast<const std::uint8_t*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride;
          for (UINT x = x0; x < x1 && x < width; ++x) {
            const std::uint8_t* p = row + x * 4;
            for (int c = 0; c < 3; ++c) sum[c] += std::uint64_t{p[c]} * p[3];
            alpha += p[3];
            ++count;
          }
        }
        std::uint8_t* q = &out[(static_cast<std::size_t>(ty) * size + tx) * 4];
        for (int c = 0; c < 3; ++c) q[c] = alpha ? static_cast<std::uint8_t>(sum[c] / alpha) : 0;
        q[3] = count ? static_cast<std::uint8_t>(alpha / count) : 0;
      }
    }
    GdipBitmapUnlockBits(image, &data);
    icon = IconFromPixels(out, size);
  }
  GdipDisposeImage(asImage);
  return icon;
}

namespace {

HICON IconFromFile(const fs::path& file, int size) {
  std::vector<std::uint8_t> bytes;
  if (!ReadSmallFile(file, kMaxIconBytes, bytes)) return nullptr;
  return IconFromPng(bytes, size);
}

}  // namespace

DesktopEntryIcon ParseDesktopEntry(std::string_view text) {
  DesktopEntryIcon entry;
  bool mainGroup = false;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (line.empty() || line.front() == '#') continue;
    if (line.front() == '[') {
      mainGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!mainGroup) continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view key = Trim(line.substr(0, equals));
    const std::string_view value = Trim(line.substr(equals + 1));
    if (key == "Exec") {
      entry.exec = FirstWord(value);
    } else if (key == "TryExec") {
      entry.tryExec = std::string(value);
    } else if (key == "Icon") {
      entry.icon = std::string(value);
    }
  }
  return entry;
}

std::string FindProgramOnSearchPath(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::string_view folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const std::size_t colon = folders.find(':');
    const std::string folder(folders.substr(0, colon));
    if (!folder.empty()) {
      const std::string candidate = folder + "/" + name;
      std::error_code error;
      if (candidate.size() < 4096 && fs::is_regular_file(candidate, error) && access(candidate.c_str(), X_OK) == 0)
        return candidate;
    }
    if (colon == std::string_view::npos) return {};
    folders.remove_prefix(colon + 1);
  }
}

HICON LoadProgramIcon(const std::string& program, int size) {
  if (program.empty() || size <= 0) return nullptr;
  const std::string name = BaseName(program);
  std::string icon = Index().IconFor(name);
  if (icon.empty()) icon = name;  // themes name many icons after their programs
  const fs::path file = FindIconFile(icon, size);
  return file.empty() ? nullptr : IconFromFile(file, size);
}

HICON MakeGenericProgramIcon(int size) {
  if (size < 8) return nullptr;
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4, 0);
  const auto put = [&](int x, int y, COLORREF colour) {
    std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * size + x) * 4];
    p[0] = GetBValue(colour);
    p[1] = GetGValue(colour);
    p[2] = GetRValue(colour);
    p[3] = 255;
  };
  // A window: dark frame, caption band, white body.
  const int left = 1, top = 2, right = size - 2, bottom = size - 3, caption = top + std::max(2, size / 5);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) {
      const bool edge = x == left || x == right || y == top || y == bottom;
      put(x, y, edge ? RGB(64, 64, 64) : y <= caption ? RGB(10, 36, 106) : RGB(255, 255, 255));
    }
  }
  return IconFromPixels(pixels, size);
}

}  // namespace mv
