// Reading a shape's ForeignData: the shape becomes a raster picture, a
// metafile picture or an embedded object of the decoded bytes, or keeps its
// place with a text that names what could not be made.
#include "exchange/visio/visio_foreign.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "core/object_stream.h"
#include "core/util/mime_code.h"
#include "exchange/visio/visio_geometry.h"
#include "exchange/visio/visio_parse.h"
#include "exchange/visio/visio_serializer.h"
#include "fileformat/xml/new_xml_arch.h"
#include "fileformat/xml/tag_table.h"
#include "model/document/mv_document.h"
#include "model/pictures/mf_picture.h"
#include "model/pictures/ole_paint.h"
#include "model/pictures/raster_picture.h"
#include "model/shapes/paint_obj_container.h"
#include "model/text/text_object.h"
#include "platform/base/byte_stream.h"
#include "platform/base/utf16.h"

namespace mv::visio {

std::optional<ForeignKind> ForeignKindOf(std::u16string_view type) {
  const std::u16string text(type);
  const int number = ParseIntText(&text, -1);
  if (EqualsNoCase(type, u"Bitmap") || number == 32) return ForeignKind{CMVRasterPicture::kTypeCode, false};
  if (EqualsNoCase(type, u"MetaFile") || number == 16) return ForeignKind{CMVMFPicture::kTypeCode, false};
  if (EqualsNoCase(type, u"EnhMetaFile")) return ForeignKind{CMVMFPicture::kTypeCode, true};
  if (EqualsNoCase(type, u"Object") || number == 4) return ForeignKind{CMVOlePaint::kTypeCode, false};
  return std::nullopt;
}

const char* ForeignPlaceholder(const ForeignKind& kind) {
  switch (kind.typeCode) {
    case CMVRasterPicture::kTypeCode: return "Bitmap";
    case CMVMFPicture::kTypeCode: return kind.enhanced ? "Vector Picture EMF" : "Vector Picture MF";
    default: return "OLE Object";
  }
}

mv::FormatCode RasterFormatOf(const std::u16string* compression) {
  const auto code = [](std::string_view name) {
    mv::FormatCode format{};
    for (std::size_t i = 0; i < format.size() && i < name.size(); ++i) format[i] = name[i];
    return format;
  };
  if (!compression) return code("bmp");
  const int number = ParseIntText(compression, -1);
  if (number < 0) {
    // The text itself, as the raster resource keeps it: four 8-bit characters.
    std::string narrow;
    for (char16_t c : *compression) narrow.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return code(narrow);
  }
  static constexpr const char* kNames[] = {"dib", "jpeg", "gif", "tiff", "png"};
  return code(number < static_cast<int>(std::size(kNames)) ? kNames[number] : "dib");
}

const char* CompressionTypeOf(const mv::FormatCode& format) {
  std::string name(format.data(), strnlen(format.data(), format.size()));
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
  if (name == "PNG") return "PNG";
  if (name == "JPEG" || name == "JPG") return "JPEG";
  if (name == "GIF") return "GIF";
  if (name == "TIFF" || name == "TIF") return "TIFF";
  return nullptr;
}

bool IsEnhancedMetafile(std::span<const std::uint8_t> bytes) {
  constexpr std::uint32_t kHeaderRecord = 1;
  constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
  const auto word = [&](std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
           static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
  };
  return bytes.size() >= 44 && word(0) == kHeaderRecord && word(40) == kSignature;
}

std::optional<std::vector<std::uint8_t>> DecodeForeignData(std::u16string_view text, std::size_t cap,
                                                           bool* tooLarge) {
  if (tooLarge != nullptr) *tooLarge = false;
  std::string narrow(text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] >= 0x80) return std::nullopt;
    narrow[i] = static_cast<char>(text[i]);
  }
  return Base64DecodeChecked(narrow, cap, tooLarge);
}

}  // namespace mv::visio

namespace {

using mv::visio::ForeignKind;

// A new, empty object of `kind` for `owner`.
std::unique_ptr<CMVPaint> MakeForeignObject(const ForeignKind& kind, CMVPaintOwner* owner, std::uint32_t id) {
  switch (kind.typeCode) {
    case CMVRasterPicture::kTypeCode: return std::make_unique<CMVRasterPicture>(owner, id);
    case CMVMFPicture::kTypeCode: return std::make_unique<CMVMFPicture>(owner, id);
    default: return std::make_unique<CMVOlePaint>(owner, id);
  }
}

bool LoadRasterBytes(CMVRasterPicture& picture, std::span<const std::uint8_t> bytes, const CNewParamCell& cell) {
  CMVResIfcRaster* ifc = picture.GetRasterInterface();
  if (!ifc || !ifc->GetTable()) return false;
  auto data = std::make_unique<CMVResDataRaster>();
  if (!data->SetEncodedData(bytes, mv::visio::RasterFormatOf(cell.FindAttribute("CompressionType")))) return false;
  ifc->Release();
  ifc->GetTable()->AddAndAttach(std::move(data), *ifc);
  return true;
}

// An enhanced metafile, or a Windows metafile with the element's mapping
// mode and extents; `enhanced` is cleared when the data is no enhanced one.
bool LoadMetafileBytes(CMVMFPicture& picture, std::span<const std::uint8_t> bytes, const CNewParamCell& cell,
                       bool& enhanced) {
  CMVResIfcMF* ifc = picture.GetMFInterface();
  if (!ifc || !ifc->GetTable()) return false;
  auto data = std::make_unique<CMVResDataMF>();
  if (enhanced && !mv::visio::IsEnhancedMetafile(bytes)) enhanced = false;
  bool loaded = false;
  if (enhanced) {
    loaded = data->LoadFromEMFBytes(bytes);
  } else {
    const std::u16string* mode = cell.FindAttribute("MappingMode");
    const std::u16string* x = cell.FindAttribute("ExtentX");
    const std::u16string* y = cell.FindAttribute("ExtentY");
    loaded = data->LoadFromWMFBytes(bytes, mode ? ParseIntText(mode, 0) : 8, x ? ParseIntText(x, 0) : 1000,
                                    y ? ParseIntText(y, 0) : 1000);
  }
  if (!loaded) return false;
  ifc->Release();
  ifc->GetTable()->AddAndAttach(std::move(data), *ifc);
  picture.AfterLoad();
  return true;
}

// The bytes are the item's stored form: the item reads them as the block
// of its byte count and image. A block that does not read whole leaves the
// item as it was.
bool LoadObjectBytes(CMVOlePaint& object, std::span<const std::uint8_t> bytes, const CNewParamCell& cell) {
  if (!cell.FindAttribute("ObjectType")) return false;
  CMVCntrItem* item = object.GetItem() ? object.GetItem() : object.CreateItem();
  if (!item) return false;
  // Little-endian byte count, then the bytes.
  std::vector<std::uint8_t> block;
  block.reserve(bytes.size() + 4);
  for (int shift = 0; shift < 32; shift += 8) block.push_back(static_cast<std::uint8_t>(bytes.size() >> shift));
  block.insert(block.end(), bytes.begin(), bytes.end());
  const auto readInto = [&](CMVCntrItem& target) {
    mv::LeReader in(block);
    if (in.I32() != static_cast<std::int32_t>(bytes.size())) return false;
    mv::ObjectStream ar(in, mv::kFormatVersionCurrent);
    return target.Serialize(ar).ok() && in.AtEnd();
  };
  CMVCntrItem probe(nullptr);
  if (!readInto(probe) || (probe.GetClassName().empty() && !probe.HasPicture())) return false;
  static_cast<void>(readInto(*item));
  item->SetOlePaint(&object);
  // Shown as an icon or as content: the item keeps one picture, drawn
  // either way, so ShowAsIcon changes nothing here.
  object.SetDoubleClick(nullptr, 5);
  object.RecalcBounds();
  return true;
}

}  // namespace

void CVisioXmlSerializer::SwapCurrentShape(CMVPaint& from, CMVPaint& to) {
  if (!m_shapeStack.empty() && m_shapeStack.back() == &from) m_shapeStack.back() = &to;
  SetShape(&to);
  // The other object's text block was not made by the reader for it.
  if (!m_records.empty()) m_records.back().madeText = nullptr;
  if (m_masterId >= 0) {
    MasterRecord& master = m_masters[m_masterId];
    std::replace(master.topLevel.begin(), master.topLevel.end(), &from, &to);
    for (auto& [id, shape] : master.shapes)
      if (shape == &from) shape = &to;
  }
  for (auto& [id, member] : m_instanceMembers)
    if (member == &from) member = &to;
  // The file's placement values now live in the other object's cells.
  for (int number : kCheckedPlacement) {
    CMVProperty* old = from.GetCell(number, 0, 0);
    CMVProperty* now = to.GetCell(number, 0, 0);
    const auto entry = old ? m_fileCells.find(old) : m_fileCells.end();
    if (entry == m_fileCells.end()) continue;
    const bool checked = entry->second;
    m_fileCells.erase(entry);
    if (now && !checked) m_fileCells[now] = false;
  }
}

CMVPaint* CVisioXmlSerializer::BeginForeignObject(CMVPaint& old, int typeCode) {
  CMVDocument* doc = GetDocument();
  CMVMasterGroup* container = CurrentContainer();
  if (!doc || !container || container->IndexOf(&old) < 0) return nullptr;
  std::unique_ptr<CMVPaint> object =
      MakeForeignObject(ForeignKind{typeCode, false}, container->GetOwnerInterface(), doc->NewObjectId());
  if (!object) return nullptr;
  CMVPaint& made = doc->AddObject(std::move(object), *container, container->IndexOf(&old) + 1, nullptr);
  made.Init();
  // It stands where the shape stood and looks like it.
  made.CopyFrom(old);
  if (CMVText* text = old.GetTextBlockIfAny()) {
    if (std::unique_ptr<CMVText> copy = CMVText::CreateForPaint(made)) {
      copy->CopyFrom(*text);
      made.SetTextBlock(std::move(copy));
    }
  }
  mv::RecompileCopyFormulas(made, &old, nullptr);
  SwapCurrentShape(old, made);
  return &made;
}

bool CVisioXmlSerializer::ReadForeignData(const char* element) {
  CMVPaint* shape = GetShape();
  if (!shape || !m_archive) return false;
  // The object that may take the shape's place copies its cells, and the
  // shape may go.
  ApplyWaitingStyles(mv::visio::StyleParent::kLine);
  ApplyWaitingStyles(mv::visio::StyleParent::kFill);
  CNewParamCell* cell = m_archive->GetElementCell(element);
  const std::u16string* type = cell ? cell->FindAttribute("ForeignType") : nullptr;
  if (!type) {
    ReportWarning(CNewXmlArch::kErrInitialization);
    return false;
  }
  std::optional<ForeignKind> kind = mv::visio::ForeignKindOf(*type);
  if (!kind) {
    ReportWarning(CNewXmlArch::kErrTypeMismatch);
    return false;
  }
  CMVPaint* const old = shape;
  if (shape->GetTypeCode() != kind->typeCode) {
    shape = BeginForeignObject(*old, kind->typeCode);
    if (!shape) {
      ReportWarning(CNewXmlArch::kErrCreateObject);
      return false;
    }
  }

  bool tooLarge = false;
  const std::optional<std::vector<std::uint8_t>> bytes =
      mv::visio::DecodeForeignData(cell->GetText(), mv::visio::kMaxForeignBytes, &tooLarge);
  if (tooLarge)
    m_archive->Warning("shape " + std::to_string(m_currentShapeId) + ": its foreign data is larger than the limit of " +
                       std::to_string(mv::visio::kMaxForeignBytes) + " bytes and is left out");
  bool loaded = false;
  if (bytes && !bytes->empty()) {
    if (auto* raster = dynamic_cast<CMVRasterPicture*>(shape))
      loaded = LoadRasterBytes(*raster, *bytes, *cell);
    else if (auto* metafile = dynamic_cast<CMVMFPicture*>(shape))
      loaded = LoadMetafileBytes(*metafile, *bytes, *cell, kind->enhanced);
    else if (auto* object = dynamic_cast<CMVOlePaint*>(shape))
      loaded = LoadObjectBytes(*object, *bytes, *cell);
  }

  CMVMasterGroup* container = CurrentContainer();
  if (loaded) {
    if (shape != old && container && GetDocument())
      static_cast<void>(GetDocument()->RemoveObjectFrom(*old, *container, nullptr));
    shape->RecalcBounds();
    m_objectIds.Set(m_currentShapeId, static_cast<std::int32_t>(shape->GetObjectIdValue()));
    return true;
  }
  if (shape != old) {
    SwapCurrentShape(*shape, *old);
    if (container && GetDocument()) static_cast<void>(GetDocument()->RemoveObjectFrom(*shape, *container, nullptr));
  }
  const std::string placeholder = mv::visio::ForeignPlaceholder(*kind);
  if (CMVText* text = TextOf(*old, true)) static_cast<void>(text->SetText(mv::visio::Widen(placeholder), nullptr));
  m_archive->Warning("Can't create " + placeholder);
  return false;
}
