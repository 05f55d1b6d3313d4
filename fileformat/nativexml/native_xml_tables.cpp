#include "fileformat/nativexml/native_xml_tables.h"

#include <algorithm>

#include "core/object_stream.h"
#include "core/util/mime_code.h"
#include "model/document/access_list.h"
#include "model/pictures/picture_archive.h"
#include "model/pictures/resource_table.h"
#include "platform/base/byte_stream.h"

namespace mv::nxml {
namespace {

// The chunk tag of a resource entry in a table's stored form.
constexpr std::uint8_t kResourceEntryChunk = 104;

template <std::size_t N>
const char* NameAt(const char* const (&names)[N], std::int32_t value) {
  return value >= 0 && static_cast<std::size_t>(value) < N ? names[value] : nullptr;
}

template <std::size_t N>
std::int32_t IndexOf(const char* const (&names)[N], std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (name == names[i]) return static_cast<std::int32_t>(i);
  }
  return -1;
}

constexpr const char* kPrintTypes[] = {"Actual", "Zoom", "FitToPages"};
constexpr const char* kJustifications[] = {"LeftTop",     "CentreTop", "RightTop",   "LeftCentre",  "Centre",
                                           "RightCentre", "LeftBottom", "CentreBottom", "RightBottom"};

}  // namespace

std::optional<std::vector<std::uint8_t>> DecodeBase64(std::string_view text, std::size_t cap, bool* tooLarge) {
  return Base64DecodeChecked(text, cap, tooLarge);
}

const char* ResourceKindName(std::int32_t kind) {
  switch (kind) {
    case kResVF: return "VF";
    case kResMetafile: return "MF";
    case kResPICT: return "PICT";
    case kResRaster: return "Raster";
    case kResPlain: return "Plain";
    default: return nullptr;
  }
}

std::int32_t ResourceKindOf(std::string_view name) {
  for (std::int32_t kind : {kResVF, kResMetafile, kResPICT, kResRaster, kResPlain}) {
    if (name == ResourceKindName(kind)) return kind;
  }
  return -1;
}

std::vector<std::uint8_t> ResourceEntryBytes(CMVResourceData& data, std::int32_t nextIndex) {
  LeWriter out;
  ObjectStream ar(out, kFormatVersionCurrent);
  out.I32(1);
  const std::size_t chunk = BeginChunk(ar, kResourceEntryChunk);
  out.I16(static_cast<std::int16_t>(data.GetKind()));
  if (!data.Serialize(ar).ok()) return {};
  EndChunk(ar, chunk);
  out.I32(nextIndex);
  return out.Take();
}

bool CheckResourceEntry(std::span<const std::uint8_t> bytes, std::int32_t& index, std::int32_t& kind) {
  CMVResourceTable scratch;
  LeReader in(bytes);
  ObjectStream ar(in, kFormatVersionCurrent);
  if (!scratch.Serialize(ar).ok() || !in.AtEnd() || scratch.GetCount() != 1) return false;
  index = scratch.GetEntry(0)->GetIndex();
  kind = scratch.GetEntry(0)->GetKind();
  return index > 0;
}

bool LoadResourceTable(CMVResourceTable& table, const std::vector<std::vector<std::uint8_t>>& entries,
                       std::int32_t nextIndex) {
  // Each entry is read into a table of its own and written again into one
  // stored table, so that the chunk positions are those of the whole.
  std::vector<std::unique_ptr<CMVResourceTable>> singles;
  LeWriter out;
  ObjectStream writer(out, kFormatVersionCurrent);
  out.I32(static_cast<std::int32_t>(entries.size()));
  for (const std::vector<std::uint8_t>& bytes : entries) {
    auto single = std::make_unique<CMVResourceTable>();
    LeReader in(bytes);
    ObjectStream reader(in, kFormatVersionCurrent);
    if (!single->Serialize(reader).ok() || single->GetCount() != 1) return false;
    CMVResourceData& data = *single->GetEntry(0);
    nextIndex = std::max(nextIndex, data.GetIndex() + 1);
    const std::size_t chunk = BeginChunk(writer, kResourceEntryChunk);
    out.I16(static_cast<std::int16_t>(data.GetKind()));
    if (!data.Serialize(writer).ok()) return false;
    EndChunk(writer, chunk);
  }
  out.I32(nextIndex);
  const std::vector<std::uint8_t> whole = out.Take();
  LeReader in(whole);
  ObjectStream reader(in, kFormatVersionCurrent);
  return table.Serialize(reader).ok();
}

const char* PlacementMethodName(std::int32_t method) {
  // 2 and 3 run right to left; they share the names of 0 and 1.
  return method >= 0 && method <= 3 ? (method % 2 == 0 ? "LeftToRight" : "TopToDown") : nullptr;
}

std::int32_t PlacementMethodOf(std::string_view name) {
  if (name == "LeftToRight") return 0;
  if (name == "TopToDown") return 1;
  return -1;
}

const char* PrintTypeName(std::int32_t type) { return NameAt(kPrintTypes, type); }
std::int32_t PrintTypeOf(std::string_view name) { return IndexOf(kPrintTypes, name); }
const char* JustificationName(std::int32_t justification) { return NameAt(kJustifications, justification); }
std::int32_t JustificationOf(std::string_view name) { return IndexOf(kJustifications, name); }

bool LoadAccessList(CMVAccessList& list, std::uint8_t protection, const std::vector<AccessUser>& users) {
  CMVAccessList::Entry shape;
  LeWriter out;
  ObjectStream writer(out, kFormatVersionCurrent);
  out.U8(protection);
  out.I32(static_cast<std::int32_t>(users.size()));
  for (const AccessUser& user : users) {
    if (user.length < 0 || user.length > 255 || user.iterations <= 0 || user.iterations > UINT32_MAX ||
        !user.salt || user.salt->size() != shape.salt.size() || !user.hash || user.hash->size() != shape.hash.size()) {
      return false;
    }
    out.U8(1);  // PBKDF2-HMAC-SHA256
    writer.WriteString(user.name);
    out.U8(static_cast<std::uint8_t>(user.length));
    out.U32(static_cast<std::uint32_t>(user.iterations));
    out.Bytes(*user.salt);
    out.Bytes(*user.hash);
  }
  const std::vector<std::uint8_t> bytes = out.Take();
  LeReader in(bytes);
  ObjectStream reader(in, kFormatVersionCurrent);
  // The list replaces its users only when the whole record is sound.
  return list.Serialize(reader).ok() && in.AtEnd();
}

}  // namespace mv::nxml
