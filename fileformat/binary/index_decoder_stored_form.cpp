#include "fileformat/binary/index_decoder_stored_form.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/dc/index_decoder.h"
#include "core/hyperlink_book.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/hyperlink_stored_form.h"

namespace mv {
namespace {

constexpr std::uint8_t kTagArrowhead = 119;
constexpr std::uint8_t kTagPixelTextures = 142;
constexpr std::uint8_t kTagPixelTexture = 143;
constexpr std::uint8_t kTagEncodedTextures = 144;
constexpr std::uint8_t kTagEncodedTexture = 145;

// Textures were added to the decoder's chunk after format version 1006.
constexpr std::int32_t kFirstVersionWithTextures = 1007;

constexpr std::int16_t kEndOfPalette = -1;
constexpr std::int32_t kEndOfFonts = -1;
constexpr std::int64_t kChunkHeaderBytes = 5;  // tags from 100 on carry no link fields
// Identifier, scale flag and five int32 fields ahead of the pixels.
constexpr std::int64_t kPixelTextureHeader = 4 + 1 + 4 * 4;
constexpr std::int64_t kEncodedTextureHeader = 4 + 1 + 4 * 4 + 4;

std::string At(std::int64_t offset) { return " at offset " + std::to_string(offset); }

// An int32 count of records of at least `minBytes` each; a negative count
// or one the rest of the chunk cannot hold is damage.
std::int32_t ReadRecordCount(CMVBinArch& ar, std::int64_t minBytes, const char* what) {
  const std::int64_t at = ar.GetPosition();
  const std::int32_t count = ar.ReadInt32();
  if (count < 0 || std::int64_t{count} * minBytes > ar.GetRoomLeft()) {
    ar.Fail(std::string(what) + " count " + std::to_string(count) + " does not fit its chunk" + At(at));
  }
  return count;
}

void WritePalette(CMVBinArch& ar, const CIndexDecoder& decoder) {
  // The sparse form with the entries that differ from the default palette,
  // which reading starts from: the whole palette comes back, whatever the
  // used flags say (nothing sets them yet).
  static const MVPalette kDefault = [] {
    MVPalette palette;
    LoadDefaultPalette(palette);
    return palette;
  }();
  ar.WriteByte(1);
  for (int i = 0; i < kPaletteSize; ++i) {
    const std::uint32_t code = decoder.GetPalette()[i].GetCode();
    if (code == kDefault[static_cast<std::size_t>(i)].GetCode()) continue;
    ar.WriteInt16(static_cast<std::int16_t>(i));
    ar.WriteUInt32(code);
  }
  ar.WriteInt16(kEndOfPalette);
}

void ReadPalette(CMVBinArch& ar, CIndexDecoder& decoder) {
  MVPalette& palette = decoder.Palette();
  LoadDefaultPalette(palette);
  if (ar.ReadByte() != 0) {
    for (std::int16_t index = ar.ReadInt16(); index != kEndOfPalette; index = ar.ReadInt16()) {
      const std::uint32_t code = ar.ReadUInt32();
      palette[index >= 0 && index < kPaletteSize ? static_cast<std::size_t>(index) : 0].SetCode(code);
    }
    return;
  }
  const std::int32_t count = ReadRecordCount(ar, 4, "palette colour");
  for (std::int32_t i = 0; i < count; ++i) {
    const std::uint32_t code = ar.ReadUInt32();
    if (i < kPaletteSize) palette[static_cast<std::size_t>(i)].SetCode(code);
  }
}

void WriteFonts(CMVBinArch& ar, const CIndexDecoder& decoder) {
  // Every entry: nothing marks the fonts in use, and runs and styles hold
  // the numbers of this table as they stand.
  for (int i = 0; i < decoder.GetFontCount(); ++i) {
    ar.WriteInt32(i);
    ar.WriteString(decoder.GetFontFaceName(i));
  }
  ar.WriteInt32(kEndOfFonts);
}

// The stored font numbers with their faces; a repeated number keeps the
// last face.
std::map<std::int32_t, MV_FONTREF> ReadStoredFonts(CMVBinArch& ar) {
  std::map<std::int32_t, MV_FONTREF> stored;
  for (std::int32_t number = ar.ReadInt32(); number != kEndOfFonts; number = ar.ReadInt32()) {
    MV_FONTREF entry;
    entry.SetFace(ar.ReadString());
    stored[number] = std::move(entry);
  }
  return stored;
}

void WriteArrowheads(CMVBinArch& ar, const CIndexDecoder& decoder) {
  const auto count = static_cast<std::int32_t>(decoder.GetArrowList().size());
  ar.WriteInt32(count);
  for (std::int32_t i = 0; i < count; ++i) {
    ar.OpenChunk(kTagArrowhead);
    ar.CloseChunk();
  }
}

void ReadArrowheads(CMVBinArch& ar, CIndexDecoder& decoder) {
  const std::int32_t count = ReadRecordCount(ar, kChunkHeaderBytes, "arrowhead");
  for (std::int32_t i = 0; i < count; ++i) {
    if (!ar.OpenChunk(kTagArrowhead)) ar.Fail("arrowhead record without its chunk" + At(ar.GetPosition()));
    ar.CloseChunk();
    (void)decoder.AddArrow(CMVArrow());
  }
}

void WriteTextures(CMVBinArch& ar, std::span<const CMVTextureEntry* const> textures) {
  std::vector<const CMVTextureEntry*> pixelList, encodedList;
  for (const CMVTextureEntry* texture : textures) {
    (texture->GetEncoded().empty() ? pixelList : encodedList).push_back(texture);
  }
  ar.OpenChunk(kTagPixelTextures);
  ar.WriteInt32(static_cast<std::int32_t>(pixelList.size()));
  for (const CMVTextureEntry* texture : pixelList) {
    const std::int32_t rowBytes = texture->GetRowBytes();
    const std::int32_t height = texture->GetHeight();
    ar.OpenChunk(kTagPixelTexture);
    ar.WriteInt32(texture->GetId());
    ar.WriteByte(texture->GetScaleFlag() ? 1 : 0);
    ar.WriteInt32(rowBytes * height);
    ar.WriteInt32(texture->GetWidth()).WriteInt32(height).WriteInt32(rowBytes);
    ar.WriteBlock({texture->GetPixels(), static_cast<std::size_t>(rowBytes) * static_cast<std::size_t>(height)});
    ar.CloseChunk();
  }
  ar.CloseChunk();
  ar.OpenChunk(kTagEncodedTextures);
  ar.WriteInt32(static_cast<std::int32_t>(encodedList.size()));
  for (const CMVTextureEntry* texture : encodedList) {
    const std::vector<std::uint8_t>& bytes = texture->GetEncoded();
    ar.OpenChunk(kTagEncodedTexture);
    ar.WriteInt32(texture->GetId());
    ar.WriteByte(texture->GetScaleFlag() ? 1 : 0);
    ar.WriteInt32(static_cast<std::int32_t>(bytes.size()));
    ar.WriteInt32(texture->GetWidth()).WriteInt32(texture->GetHeight()).WriteInt32(texture->GetRowBytes());
    const CMVTextureEntry::FormatCode& format = texture->GetEncodedFormat();
    ar.WriteBlock({reinterpret_cast<const std::uint8_t*>(format.data()), format.size()});
    ar.WriteBlock(bytes);
    ar.CloseChunk();
  }
  ar.CloseChunk();
}

// A chunk 145 record: the image comes from decoding the file's bytes (its
// stored size is what the decoder answers); bytes that do not decode leave
// an entry without image, which draws as no texture.
std::unique_ptr<CMVTextureEntry> ReadEncodedTexture(CMVBinArch& ar) {
  const std::int64_t at = ar.GetPosition();
  const std::int32_t id = ar.ReadInt32();
  const bool scale = ar.ReadByte() != 0;
  const std::int32_t size = ar.ReadInt32();
  (void)ar.ReadInt32();
  (void)ar.ReadInt32();
  (void)ar.ReadInt32();
  CMVTextureEntry::FormatCode format{};
  ar.CheckChunkRoom(4);
  ar.ReadBlock(reinterpret_cast<std::uint8_t*>(format.data()), 4);
  if (id < 0 || size < 0) {
    ar.Fail("encoded texture " + std::to_string(id) + " of " + std::to_string(size) + " bytes is inconsistent" + At(at));
  }
  ar.CheckChunkRoom(size);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  ar.ReadBlock(bytes.data(), size);
  auto texture = std::make_unique<CMVTextureEntry>();
  texture->SetId(id);
  texture->SetScaleFlag(scale);
  texture->SetEncoded(std::move(bytes), format);
  (void)texture->DecodeImage();
  return texture;
}

std::unique_ptr<CMVTextureEntry> ReadPixelTexture(CMVBinArch& ar) {
  const std::int64_t at = ar.GetPosition();
  const std::int32_t id = ar.ReadInt32();
  const bool scale = ar.ReadByte() != 0;
  const std::int32_t byteCount = ar.ReadInt32();
  const std::int32_t width = ar.ReadInt32();
  const std::int32_t height = ar.ReadInt32();
  const std::int32_t rowBytes = ar.ReadInt32();
  if (id < 0 || width <= 0 || height <= 0 || rowBytes < 4 * std::int64_t{width} ||
      std::int64_t{byteCount} != std::int64_t{rowBytes} * height) {
    ar.Fail("texture " + std::to_string(id) + " of " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels with row length " + std::to_string(rowBytes) + " and " + std::to_string(byteCount) +
            " bytes is inconsistent" + At(at));
  }
  ar.CheckChunkRoom(byteCount);
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(byteCount));
  ar.ReadBlock(rows.data(), byteCount);
  // Rows may be padded; the entry keeps them packed.
  const auto w = static_cast<std::size_t>(width);
  std::vector<std::uint32_t> pixels(w * static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    std::memcpy(pixels.data() + y * w, rows.data() + y * static_cast<std::size_t>(rowBytes), w * 4);
  }
  return CMVTextureEntry::Make(id, width, height, std::move(pixels), scale);
}

void ReadTextures(CMVBinArch& ar, CIndexDecoder& decoder) {
  if (ar.OpenChunk(kTagPixelTextures)) {
    const std::int32_t count = ReadRecordCount(ar, kChunkHeaderBytes + kPixelTextureHeader, "texture");
    for (std::int32_t i = 0; i < count; ++i) {
      if (!ar.OpenChunk(kTagPixelTexture)) ar.Fail("texture record without its chunk" + At(ar.GetPosition()));
      std::unique_ptr<CMVTextureEntry> texture = ReadPixelTexture(ar);
      if (texture == nullptr) ar.Fail("texture without pixels" + At(ar.GetPosition()));
      (void)decoder.AddTexture(std::move(texture));
      ar.CloseChunk();
    }
    ar.CloseChunk();
  }
  if (ar.OpenChunk(kTagEncodedTextures)) {
    const std::int32_t count = ReadRecordCount(ar, kChunkHeaderBytes + kEncodedTextureHeader, "encoded texture");
    for (std::int32_t i = 0; i < count; ++i) {
      if (!ar.OpenChunk(kTagEncodedTexture)) {
        ar.Fail("encoded texture record without its chunk" + At(ar.GetPosition()));
      }
      (void)decoder.AddTexture(ReadEncodedTexture(ar));
      ar.CloseChunk();
    }
    ar.CloseChunk();
  }
}

}  // namespace

void WriteIndexDecoder(CMVBinArch& ar, const CIndexDecoder& decoder, CMVHyperlinkBook* book,
                       std::span<const CMVTextureEntry* const> textures) {
  WritePalette(ar, decoder);
  ar.WriteInt16(0);
  if (book != nullptr) {
    WriteHyperlinkBook(ar, *book, false);
  } else {
    CMVHyperlinkBook empty;
    WriteHyperlinkBook(ar, empty, false);
  }
  WriteFonts(ar, decoder);
  WriteArrowheads(ar, decoder);
  if (ar.GetVersion() >= kFirstVersionWithTextures) WriteTextures(ar, textures);
}

void ReadIndexDecoder(CMVBinArch& ar, CIndexDecoder& decoder, CMVHyperlinkBook* book) {
  CMVHyperlinkBook dropped;
  std::map<std::int32_t, MV_FONTREF> fonts;
  ReadFragmentIndexDecoder(ar, decoder, book != nullptr ? *book : dropped, fonts);
  decoder.RemapFonts(fonts, decoder.GetRemapTable());
}

void ReadFragmentIndexDecoder(CMVBinArch& ar, CIndexDecoder& decoder, CMVHyperlinkBook& book,
                              std::map<std::int32_t, MV_FONTREF>& fonts) {
  ReadPalette(ar, decoder);
  (void)ar.ReadInt16();
  decoder.PatternList().clear();
  InitStandardPatternList(decoder.PatternList());
  ReadHyperlinkBook(ar, book);
  fonts = ReadStoredFonts(ar);
  ReadArrowheads(ar, decoder);
  if (ar.GetVersion() >= kFirstVersionWithTextures) ReadTextures(ar, decoder);
}

}  // namespace mv
