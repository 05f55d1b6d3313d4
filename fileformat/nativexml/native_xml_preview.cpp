#include "fileformat/nativexml/native_xml_preview.h"

#include <libxml/xmlreader.h>

#include <cstdlib>
#include <string_view>

#include "core/util/mime_code.h"

namespace mv {
namespace {

constexpr int kPreviewReaderOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
constexpr long kMaxPreviewSide = 4096;  // as the document reader takes it

struct ReaderFree {
  void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};
using ReaderPtr = std::unique_ptr<xmlTextReader, ReaderFree>;

std::string_view NameOf(xmlTextReader* reader) {
  const xmlChar* name = xmlTextReaderConstLocalName(reader);
  return name != nullptr ? std::string_view(reinterpret_cast<const char*>(name)) : std::string_view();
}

long NumberAttribute(xmlTextReader* reader, const char* name) {
  xmlChar* value = xmlTextReaderGetAttribute(reader, reinterpret_cast<const xmlChar*>(name));
  if (value == nullptr) return 0;
  char* end = nullptr;
  const long number = std::strtol(reinterpret_cast<const char*>(value), &end, 10);
  const bool whole = end != nullptr && *end == '\0' && end != reinterpret_cast<const char*>(value);
  xmlFree(value);
  return whole ? number : 0;
}

std::unique_ptr<MVPreviewBitmap> PictureAt(xmlTextReader* reader) {
  const long mode = NumberAttribute(reader, "Mode");
  const long width = NumberAttribute(reader, "Width");
  const long height = NumberAttribute(reader, "Height");
  if ((mode != 1 && mode != 2) || width <= 0 || height <= 0 || width > kMaxPreviewSide || height > kMaxPreviewSide)
    return nullptr;
  xmlChar* text = xmlTextReaderReadString(reader);
  if (text == nullptr) return nullptr;
  std::vector<std::uint8_t> pixels = Base64Decode(reinterpret_cast<const char*>(text));
  xmlFree(text);
  if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) return nullptr;
  auto picture = std::make_unique<MVPreviewBitmap>();
  picture->width = static_cast<std::int32_t>(width);
  picture->height = static_cast<std::int32_t>(height);
  picture->pixels = std::move(pixels);
  return picture;
}

std::unique_ptr<MVPreviewBitmap> WalkToPreview(xmlTextReader* reader) {
  if (reader == nullptr) return nullptr;
  // The root first.
  int status = xmlTextReaderRead(reader);
  while (status == 1 && xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT) status = xmlTextReaderRead(reader);
  if (status != 1 || NameOf(reader) != "MavelinDocument" || xmlTextReaderIsEmptyElement(reader) == 1) return nullptr;
  status = xmlTextReaderRead(reader);
  while (status == 1 && xmlTextReaderDepth(reader) >= 1) {
    if (xmlTextReaderNodeType(reader) == XML_READER_TYPE_ELEMENT && xmlTextReaderDepth(reader) == 1) {
      const std::string_view name = NameOf(reader);
      if (name == "PreviewPicture") return PictureAt(reader);
      if (name == "Pages") return nullptr;
      status = xmlTextReaderNext(reader);  // over the element's subtree
      continue;
    }
    status = xmlTextReaderRead(reader);
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<MVPreviewBitmap> ReadNativeXmlPreview(const std::string& path) {
  ReaderPtr reader(xmlReaderForFile(path.c_str(), nullptr, kPreviewReaderOptions));
  return WalkToPreview(reader.get());
}

std::unique_ptr<MVPreviewBitmap> ReadNativeXmlPreviewMemory(const char* data, std::size_t size) {
  if (size > static_cast<std::size_t>(INT32_MAX)) return nullptr;
  ReaderPtr reader(xmlReaderForMemory(data, static_cast<int>(size), nullptr, nullptr, kPreviewReaderOptions));
  return WalkToPreview(reader.get());
}

}  // namespace mv
