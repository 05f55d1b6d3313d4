// The codec list and the file calls: loading, saving, encoder look-up.
#include "platform/gdiplus/image_codecs.h"

#include <cstring>
#include <string>

#include "platform/base/byte_stream.h"
#include "platform/gdiplus/codecs_internal.h"
#include "platform/gdiplus/gdiplus_internal.h"

using namespace Gdiplus;

namespace mv::gp {

const std::vector<CodecEntry>& Codecs() {
  static const std::vector<CodecEntry> kCodecs = {
      {{0x557cf400, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}}, ImageFormatBMP,
       u"Built-in BMP Codec", u"BMP", u"*.BMP;*.DIB;*.RLE", u"image/bmp", CodecKind::Bmp},
      {{0x557cf401, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}}, ImageFormatJPEG,
       u"Built-in JPEG Codec", u"JPEG", u"*.JPG;*.JPEG;*.JPE;*.JFIF", u"image/jpeg", CodecKind::Jpeg},
      {{0x557cf402, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}}, ImageFormatGIF,
       u"Built-in GIF Codec", u"GIF", u"*.GIF", u"image/gif", CodecKind::Gif},
      {{0x557cf405, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}}, ImageFormatTIFF,
       u"Built-in TIFF Codec", u"TIFF", u"*.TIF;*.TIFF", u"image/tiff", CodecKind::Tiff},
      {{0x557cf406, 0x1a04, 0x11d3, {0x9a, 0x73, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}}, ImageFormatPNG,
       u"Built-in PNG Codec", u"PNG", u"*.PNG", u"image/png", CodecKind::Png},
  };
  return kCodecs;
}

}  // namespace mv::gp

namespace {

using mv::gp::Codecs;

size_t Chars(const char16_t* s) { return std::char_traits<char16_t>::length(s) + 1; }

// Entries, then every entry's strings, in one block.
UINT ListSize() {
  size_t size = Codecs().size() * sizeof(ImageCodecInfo);
  for (const auto& c : Codecs())
    size += (Chars(c.name) + Chars(c.format) + Chars(c.extensions) + Chars(c.mime) + Chars(u"")) * sizeof(WCHAR);
  return UINT(size);
}

GpStatus FillList(UINT count, UINT size, ImageCodecInfo* out, DWORD flags) {
  if (!out) return InvalidParameter;
  if (count != Codecs().size()) return GenericError;
  if (size < ListSize()) return InsufficientBuffer;
  auto* strings = reinterpret_cast<WCHAR*>(out + Codecs().size());
  auto put = [&strings](const char16_t* s) {
    const size_t n = Chars(s);
    std::memcpy(strings, s, n * sizeof(WCHAR));
    const WCHAR* at = strings;
    strings += n;
    return at;
  };
  for (size_t i = 0; i < Codecs().size(); ++i) {
    const auto& c = Codecs()[i];
    ImageCodecInfo& info = out[i];
    info.Clsid = c.clsid;
    info.FormatID = c.formatId;
    info.CodecName = put(c.name);
    info.DllName = put(u"");
    info.FormatDescription = put(c.format);
    info.FilenameExtension = put(c.extensions);
    info.MimeType = put(c.mime);
    info.Flags = flags | ImageCodecFlagsSupportBitmap | ImageCodecFlagsBuiltin;
    info.Version = 1;
    info.SigCount = 0;
    info.SigSize = 0;
    info.SigPattern = nullptr;
    info.SigMask = nullptr;
  }
  return Ok;
}

std::string PathOf(const WCHAR* name) { return mv::gp::Utf8(name, -1); }

}  // namespace

namespace mv {

bool EncoderForMimeType(const char16_t* mimeType, CLSID* clsid) {
  if (!mimeType || !clsid) return false;
  for (const auto& c : gp::Codecs())
    if (std::u16string_view(c.mime) == mimeType) {
      *clsid = c.clsid;
      return true;
    }
  return false;
}

}  // namespace mv

GpStatus GdipGetImageEncodersSize(UINT* numEncoders, UINT* size) {
  if (!numEncoders || !size) return InvalidParameter;
  *numEncoders = UINT(Codecs().size());
  *size = ListSize();
  return Ok;
}

GpStatus GdipGetImageEncoders(UINT numEncoders, UINT size, ImageCodecInfo* encoders) {
  return FillList(numEncoders, size, encoders, ImageCodecFlagsEncoder);
}

GpStatus GdipGetImageDecodersSize(UINT* numDecoders, UINT* size) { return GdipGetImageEncodersSize(numDecoders, size); }

GpStatus GdipGetImageDecoders(UINT numDecoders, UINT size, ImageCodecInfo* decoders) {
  return FillList(numDecoders, size, decoders, ImageCodecFlagsDecoder);
}

GpStatus GdipCreateBitmapFromFile(const WCHAR* fileName, GpBitmap** bitmap) {
  if (!fileName || !bitmap) return InvalidParameter;
  mv::Result<std::vector<std::uint8_t>> bytes = mv::ReadFileBytes(PathOf(fileName));
  if (!bytes) return FileNotFound;
  return mv::DecodeImage(*bytes, bitmap);
}

GpStatus GdipLoadImageFromFile(const WCHAR* fileName, GpImage** image) {
  if (!image) return InvalidParameter;
  GpBitmap* b = nullptr;
  const GpStatus s = GdipCreateBitmapFromFile(fileName, &b);
  if (s == Ok) *image = b;
  return s;
}

GpStatus GdipSaveImageToFile(GpImage* image, const WCHAR* fileName, const CLSID* encoder,
                             const EncoderParameters* params) {
  if (!image || !fileName || !encoder) return InvalidParameter;
  int quality = mv::kDefaultJpegQuality;
  if (params) {
    for (UINT i = 0; i < params->Count; ++i) {
      const EncoderParameter& p = params->Parameter[i];
      if (p.Guid == EncoderQuality && p.NumberOfValues >= 1 && p.Type == EncoderParameterValueTypeLong && p.Value) {
        std::uint32_t v;
        std::memcpy(&v, p.Value, sizeof v);
        if (v > 100) return InvalidParameter;
        quality = int(v);
      }
    }
  }
  std::vector<std::uint8_t> bytes;
  GpStatus s = mv::EncodeImage(image, *encoder, quality, bytes);
  if (s != Ok) return s;
  const std::string path = PathOf(fileName);
  if (path.empty()) return InvalidParameter;
  return mv::WriteFileAtomic(path, bytes).ok() ? Ok : Win32Error;
}
