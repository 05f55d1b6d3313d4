#include "thumbnail/thumbnailer.h"

#include <cairo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <vector>

#include "platform/base/utf16.h"
#include "platform/gdi/gdi.h"
#include "thumbnail/preview_extractor.h"

namespace mv {

namespace {

constexpr const char* kUsage =
    "usage: mvprime8-thumbnailer -s SIZE INPUT OUTPUT.png\n"
    "       mvprime8-thumbnailer --install | --uninstall\n";

// A cairo surface released at scope end.
struct SurfaceHolder {
  cairo_surface_t* surface = nullptr;
  ~SurfaceHolder() {
    if (surface != nullptr) cairo_surface_destroy(surface);
  }
};

std::string ErrnoText() { return std::strerror(errno); }

// Writes `bytes` to a temporary file beside `path` and renames it over
// `path`, so a crash never leaves a half-written file in its place.
Status WriteFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes, mode_t permissions) {
  std::string temp = path + ".XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return Error{"cannot create a file beside \"" + path + "\": " + ErrnoText()};
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  std::string failure;
  if (done != bytes.size()) failure = "cannot write \"" + temp + "\": " + ErrnoText();
  else if (::fchmod(fd, permissions) != 0 || ::fsync(fd) != 0) failure = "cannot flush \"" + temp + "\": " + ErrnoText();
  ::close(fd);
  if (failure.empty() && std::rename(temp.c_str(), path.c_str()) != 0) {
    failure = "cannot replace \"" + path + "\": " + ErrnoText();
  }
  if (!failure.empty()) {
    ::unlink(temp.c_str());
    return Error{failure};
  }
  return Status::Ok();
}

cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

// An opaque copy of the bitmap's pixels; the fourth byte of stored previews
// is not an alpha value.
cairo_surface_t* SurfaceOf(HBITMAP bitmap) {
  DIBSECTION section{};
  if (GetObject(bitmap, sizeof(section), &section) != static_cast<int>(sizeof(section)) ||
      section.dsBm.bmBits == nullptr || section.dsBmih.biBitCount != 32) {
    return nullptr;
  }
  const int width = section.dsBmih.biWidth;
  const int height = std::abs(section.dsBmih.biHeight);
  const bool bottomUp = section.dsBmih.biHeight > 0;
  const int stride = section.dsBm.bmWidthBytes;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  cairo_surface_flush(surface);
  const auto* from = static_cast<const std::uint8_t*>(section.dsBm.bmBits);
  std::uint8_t* to = cairo_image_surface_get_data(surface);
  const int toStride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height; ++y) {
    const int row = bottomUp ? height - 1 - y : y;
    std::memcpy(to + static_cast<std::ptrdiff_t>(y) * toStride, from + static_cast<std::ptrdiff_t>(row) * stride,
                static_cast<std::size_t>(width) * 4);
  }
  cairo_surface_mark_dirty(surface);
  return surface;
}

std::string DataHome() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome != nullptr && dataHome[0] == '/') return dataHome;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.local/share";
}

bool ParseSize(const std::string& text, int* size) {
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, *size);
  return error == std::errc() && at == end && *size >= 1 && *size <= kMaxThumbnailSize;
}

}  // namespace

Result<HBITMAP> ExtractThumbnail(const std::string& input) {
  ComPtr<IClassFactory> factory;
  ComPtr<IPersistFile> file;
  if (FAILED(DllGetClassObject(CLSID_PreviewExtractor, IID_IClassFactory, reinterpret_cast<void**>(factory.Put()))) ||
      FAILED(factory->CreateInstance(nullptr, IID_IPersistFile, reinterpret_cast<void**>(file.Put())))) {
    return Error{"cannot create the extractor"};
  }
  const std::u16string name = Utf8ToUtf16(input);
  if (FAILED(file->Load(name.c_str(), 0))) return Error{"file name too long: \"" + input + "\""};
  ComPtr<IExtractImage> image;
  if (FAILED(file->QueryInterface(IID_IExtractImage, reinterpret_cast<void**>(image.Put())))) {
    return Error{"the extractor does not extract"};
  }
  DWORD flags = 0;
  const SIZE size{kMaxThumbnailSize, kMaxThumbnailSize};
  if (FAILED(image->GetLocation(nullptr, 0, nullptr, &size, 32, &flags))) return Error{"cannot locate the picture"};
  HBITMAP bitmap = nullptr;
  if (FAILED(image->Extract(&bitmap)) || bitmap == nullptr) {
    return Error{"\"" + input + "\" is damaged where its preview is stored"};
  }
  return bitmap;
}

Status WriteThumbnailPng(HBITMAP bitmap, int maxSize, const std::string& path) {
  SurfaceHolder source{SurfaceOf(bitmap)};
  if (source.surface == nullptr) return Error{"the picture cannot be read"};
  const int width = cairo_image_surface_get_width(source.surface);
  const int height = cairo_image_surface_get_height(source.surface);
  const double scale = std::min(1.0, static_cast<double>(maxSize) / std::max(width, height));
  const int outWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
  const int outHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
  SurfaceHolder target{cairo_image_surface_create(CAIRO_FORMAT_RGB24, outWidth, outHeight)};
  if (cairo_surface_status(target.surface) != CAIRO_STATUS_SUCCESS) return Error{"out of memory"};
  cairo_t* cr = cairo_create(target.surface);
  cairo_scale(cr, static_cast<double>(outWidth) / width, static_cast<double>(outHeight) / height);
  cairo_set_source_surface(cr, source.surface, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  const cairo_status_t painted = cairo_status(cr);
  cairo_destroy(cr);
  if (painted != CAIRO_STATUS_SUCCESS) return Error{cairo_status_to_string(painted)};
  std::vector<std::uint8_t> png;
  const cairo_status_t encoded = cairo_surface_write_to_png_stream(target.surface, AppendPng, &png);
  if (encoded != CAIRO_STATUS_SUCCESS) return Error{cairo_status_to_string(encoded)};
  // Thumbnails of a user's files stay private to the user, as the file
  // manager's cache keeps them.
  return WriteFileAtomically(path, png, 0600);
}

std::string ThumbnailerEntryPath() { return DataHome() + "/thumbnailers/mvprime8.thumbnailer"; }

std::string ThumbnailerEntryText(const std::string& programPath) {
  return "[Thumbnailer Entry]\n"
         "TryExec=" + programPath + "\n"
         "Exec=" + programPath + " -s %s %i %o\n"
         "MimeType=application/x-mavelin-document;application/x-mavelin-template;application/x-mavelin-xml;\n";
}

Status InstallThumbnailerEntry(const std::string& programPath) {
  if (programPath.empty() || programPath.front() != '/' ||
      programPath.find_first_of(" \t\n\"'\\%$`") != std::string::npos) {
    // The entry's Exec line is split and expanded by the file manager.
    return Error{"the command's path cannot be named in a thumbnailer entry: \"" + programPath + "\""};
  }
  const std::string path = ThumbnailerEntryPath();
  const std::string folder = path.substr(0, path.rfind('/'));
  // Each missing folder on the way, outermost first.
  for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
      return Error{"cannot create \"" + part + "\": " + ErrnoText()};
    }
    if (slash == std::string::npos) break;
  }
  const std::string text = ThumbnailerEntryText(programPath);
  return WriteFileAtomically(path, std::vector<std::uint8_t>(text.begin(), text.end()), 0644);
}

Status UninstallThumbnailerEntry() {
  const std::string path = ThumbnailerEntryPath();
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return Error{"cannot remove \"" + path + "\": " + ErrnoText()};
  }
  return Status::Ok();
}

int RunThumbnailer(std::span<const std::string> args, const std::string& programPath, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--install" || args[0] == "--uninstall")) {
    const Status done = args[0] == "--install" ? InstallThumbnailerEntry(programPath) : UninstallThumbnailerEntry();
    if (!done.ok()) err << "mvprime8-thumbnailer: " << done.error().message << "\n";
    return done.ok() ? 0 : 1;
  }
  int size = 0;
  if (args.size() != 4 || args[0] != "-s" || !ParseSize(args[1], &size)) {
    err << kUsage;
    return 2;
  }
  Result<HBITMAP> bitmap = ExtractThumbnail(args[2]);
  if (!bitmap.ok()) {
    err << "mvprime8-thumbnailer: " << bitmap.error().message << "\n";
    return 1;
  }
  const Status written = WriteThumbnailPng(*bitmap, size, args[3]);
  DeleteObject(*bitmap);
  if (!written.ok()) {
    err << "mvprime8-thumbnailer: " << written.error().message << "\n";
    return 1;
  }
  return 0;
}

}  // namespace mv
