#include "model/pictures/picture_archive.h"

#include <string>

namespace mv {

namespace {
constexpr std::uint8_t kFirstLeafTag = 100;  // tags from here on carry no link fields
constexpr std::uint8_t kKindIndex = 0, kKindRgb = 1, kKindCmyk = 2, kKindTexture = 4;
}  // namespace

std::size_t BeginChunk(ObjectStream& ar, std::uint8_t tag) {
  LeWriter& out = ar.Out();
  const std::size_t header = out.Size();
  out.U8(tag);
  out.I32(-1);  // patched by EndChunk
  if (tag < kFirstLeafTag) {
    // Picture chunks below 100 never hold nested container chunks, and no
    // container chunk follows them inside their parent.
    out.I32(-1);
    out.I32(-1);
  }
  return header;
}

void EndChunk(ObjectStream& ar, std::size_t headerOffset) {
  LeWriter& out = ar.Out();
  out.PatchU32(headerOffset + 1, static_cast<std::uint32_t>(out.Size()));
}

bool OpenChunk(ObjectStream& ar, std::uint8_t tag, std::size_t& end) {
  LeReader& in = ar.In();
  if (!in.Ok() || in.AtEnd()) return false;
  const std::size_t start = in.Offset();
  const std::uint8_t found = in.U8();
  if (found != tag) {
    in.Seek(start);
    return false;
  }
  const std::int32_t endPos = in.I32();
  if (tag < kFirstLeafTag) {
    in.I32();
    in.I32();
  }
  if (!in.Ok()) return false;
  if (endPos < 0 || static_cast<std::size_t>(endPos) < in.Offset() || static_cast<std::size_t>(endPos) > in.Size()) {
    in.Fail("chunk " + std::to_string(tag) + " at offset " + std::to_string(start) + " ends outside the data");
    return false;
  }
  end = static_cast<std::size_t>(endPos);
  return true;
}

void CloseChunk(ObjectStream& ar, std::size_t end) {
  LeReader& in = ar.In();
  if (!in.Ok()) return;
  if (in.Offset() > end) {
    in.Fail("read past the end of the chunk ending at offset " + std::to_string(end));
    return;
  }
  in.Seek(end);
}

void WriteColor(ObjectStream& ar, const MV_COLOR& color) {
  LeWriter& out = ar.Out();
  const std::uint32_t code = color.GetCode();
  const std::uint8_t kind = (code & kColorTexture) ? kKindTexture
                            : (code & kColorCmyk)  ? kKindCmyk
                            : (code & kColorRgb)   ? kKindRgb
                                                   : kKindIndex;
  out.U8(kind);
  out.I16(color.IsNone() ? 0 : -1);
  switch (kind) {
    case kKindIndex:
      out.I16(static_cast<std::int16_t>(code & 0xFFFF));
      break;
    case kKindRgb:
      out.I16(color.GetRed());
      out.I16(color.GetGreen());
      out.I16(color.GetBlue());
      break;
    case kKindCmyk:
      out.I16(color.GetCyan());
      out.I16(color.GetMagenta());
      out.I16(color.GetYellow());
      out.I16(color.GetBlack());
      break;
    default:
      out.I32(static_cast<std::int32_t>(code & kColorValueMask));
      break;
  }
}

MV_COLOR ReadColor(ObjectStream& ar) {
  LeReader& in = ar.In();
  const std::uint8_t kind = in.U8();
  const bool none = in.I16() == 0;
  std::uint32_t code = 0;
  switch (kind) {
    case kKindIndex:
      code = in.U16();
      break;
    case kKindRgb: {
      const std::uint32_t r = in.U16() & 0xFF, g = in.U16() & 0xFF, b = in.U16() & 0xFF;
      code = kColorRgb | b << 16 | g << 8 | r;
      break;
    }
    case kKindCmyk: {
      const std::uint32_t c = in.U16() & 0x7F, m = in.U16() & 0x7F, y = in.U16() & 0x7F, k = in.U16() & 0x7F;
      code = kColorCmyk | k << 21 | y << 14 | m << 7 | c;
      break;
    }
    case kKindTexture:
      code = kColorTexture | (in.U32() & kColorValueMask);
      break;
    default:
      in.Fail("unknown colour kind " + std::to_string(kind) + " at offset " + std::to_string(in.Offset() - 3));
      return MV_COLOR();
  }
  if (!in.Ok()) return MV_COLOR();
  MV_COLOR color(code);
  color.SetNone(none);
  return color;
}

}  // namespace mv
