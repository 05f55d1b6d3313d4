#include "app/format_registry.h"

#include <initializer_list>

#include "app/app_texts.h"
#include "core/util/raster_library.h"
#include "model/pictures/raster_lib_api.h"
#include "platform/base/shared_library.h"

namespace {

std::unique_ptr<CMVFormatInfo> g_main;
std::unique_ptr<CMVFormatInfo> g_commands;

constexpr std::uint32_t Code(char a, char b, char c, char d) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8 | static_cast<unsigned char>(d);
}

struct Ext {
  const char16_t* text;
  std::int32_t id;
  std::uint32_t typeCode;
  bool readable, writable;
};
struct Row {
  std::int32_t kind;
  const char16_t* shortName;  // null: application text `shortText`
  int shortText;
  int displayText;              // 0: none
  const char16_t* displayLiteral;
  std::initializer_list<Ext> extensions;
};

std::unique_ptr<CMVFormatInfo> MakeFormat(const Row& row) {
  auto format = std::make_unique<CMVFormatInfo>(
      row.shortName ? row.shortName : GetAppString(row.shortText), row.kind,
      row.displayLiteral ? row.displayLiteral : (row.displayText ? GetAppString(row.displayText) : u""));
  for (const Ext& e : row.extensions)
    format->AddExtension(std::make_unique<CMVExtensionInfo>(e.text, e.typeCode, e.readable, e.writable, e.id));
  return format;
}

// Walks a list for the first extension that `match` accepts.
template <typename Match>
CMVFormatInfo* Search(Match match, CMVExtensionInfo** extension) {
  for (CMVFormatInfo* head : {g_main.get(), g_commands.get()})
    for (CMVFormatInfo* format = head; format; format = format->m_next.get())
      for (CMVExtensionInfo* ext = format->m_extensions.get(); ext; ext = ext->m_next.get())
        if (match(*ext)) {
          if (extension) *extension = ext;
          return format;
        }
  if (extension) *extension = nullptr;
  return nullptr;
}

}  // namespace

CMVExtensionInfo::~CMVExtensionInfo() {
  // Unlinked iteratively so a long chain cannot exhaust the stack.
  while (m_next) m_next = std::move(m_next->m_next);
}

CMVFormatInfo::~CMVFormatInfo() {
  while (m_next) m_next = std::move(m_next->m_next);
}

CMVExtensionInfo* CMVFormatInfo::FindExtension(std::u16string_view text) const {
  for (CMVExtensionInfo* ext = m_extensions.get(); ext; ext = ext->m_next.get())
    if (ext->m_text == text) return ext;
  return nullptr;
}

CMVExtensionInfo& CMVFormatInfo::AddExtension(std::unique_ptr<CMVExtensionInfo> extension) {
  std::unique_ptr<CMVExtensionInfo>* slot = &m_extensions;
  CMVExtensionInfo* prev = nullptr;
  while (*slot) {
    prev = slot->get();
    slot = &(*slot)->m_next;
  }
  extension->m_prev = prev;
  *slot = std::move(extension);
  return **slot;
}

void CMVFormatInfo::AppendCopy(const MVRasterFormatListRecord* chain) {
  CMVFormatInfo* last = this;
  while (last->m_next) last = last->m_next.get();
  for (; chain != nullptr; chain = chain->next) {
    auto copy = std::make_unique<CMVFormatInfo>(chain->shortName ? chain->shortName : u"", chain->kind,
                                                chain->displayText ? chain->displayText : u"");
    copy->m_flag1 = chain->flag1;
    copy->m_flag2 = chain->flag2;
    for (const MVRasterExtensionRecord* ext = chain->extensions; ext != nullptr; ext = ext->next)
      copy->AddExtension(std::make_unique<CMVExtensionInfo>(ext->text ? ext->text : u"", ext->typeCode,
                                                            ext->readable != 0, ext->writable != 0, ext->id));
    copy->m_prev = last;
    last->m_next = std::move(copy);
    last = last->m_next.get();
  }
}

namespace mv {

namespace {

// The raster library's formats at the end of the main list; nothing when
// the library or either of its two calls is missing.
void MergeRasterFormats(CMVFormatInfo& head) {
  const SharedLibrary* library = GetRasterLibrary();
  if (library == nullptr) return;
  const auto create = library->Function<CreateFormatListFn>("CreateFormatList");
  const auto dispose = library->Function<DisposeFormatListFn>("DisposeFormatList");
  if (!create.ok() || !dispose.ok()) return;
  MVRasterFormatListRecord* chain = create.value()();
  head.AppendCopy(chain);
  dispose.value()(chain);
}

}  // namespace

void BuildFormatRegistry() {
  if (!g_commands)
    g_commands = MakeFormat({kKindCommandFile, nullptr, 514, 0, nullptr, {{u"mvocmd", 52, 0x00636D64, true, false}}});
  if (g_main) return;
  const Row kRows[] = {
      {kKindDocument, u"MVD", 0, 263, nullptr, {{u"mvd", 1, Code('m', 'v', 'd', 'a'), true, true}}},
      {kKindXmlDocument, u"MVX", 0, 384, nullptr, {{u"mvx", 39, 0, true, true}}},
      {kKindXmlTemplate, u"MVTX", 0, 0, u"Mavelin XML Template", {{u"mvtx", 53, 0, true, true}}},
      {kKindTemplate, u"MVT", 0, 265, nullptr, {{u"mvt", 2, Code('m', 'v', 'd', 'b'), true, true}}},
      {kKindLibrary, u"MVL", 0, 269, nullptr, {{u"mvl", 3, Code('m', 'v', 'd', 'c'), true, true}}},
      {kKindWorkspace, u"MVW", 0, 267, nullptr, {{u"mvw", 4, Code('m', 'v', 'd', 'd'), true, true}}},
      {kKindAllNative,
       nullptr,
       271,
       0,
       nullptr,
       {{u"mvd", 1, Code('m', 'v', 'd', 'a'), true, true},
        {u"mvx", 39, Code('m', 'v', 'd', 'a'), true, true},
        {u"mvt", 2, Code('m', 'v', 'd', 'b'), true, true},
        {u"mvl", 3, Code('m', 'v', 'd', 'c'), true, true},
        {u"mvw", 4, Code('m', 'v', 'd', 'd'), true, true}}},
      {kKindMetafile,
       u"EMF",
       0,
       279,
       nullptr,
       {{u"emf", 43, Code('E', 'M', 'F', ' '), true, true}, {u"wmf", 44, Code('W', 'M', 'F', ' '), true, false}}},
      {kKindPict,
       u"PICT",
       0,
       278,
       nullptr,
       {{u"pct", 34, Code('P', 'I', 'C', 'T'), true, false}, {u"pict", 51, Code('P', 'I', 'C', 'T'), true, false}}},
      {kKindHtml, u"HTML", 0, 277, nullptr, {{u"htm", 36, 0, false, true}, {u"html", 37, 0, false, true}}},
      {kKindDxf, u"DXF", 0, 276, nullptr, {{u"dxf", 35, Code('D', 'X', 'F', 'f'), true, true}}},
      {kKindEps, u"EPS", 0, 274, nullptr, {{u"eps", 38, 0, false, true}}},
      {kKindScript, u"MVB", 0, 275, nullptr, {{u"mvb", 9, 0, true, true}}},
      {kKindPalette, u"PAL", 0, 273, nullptr, {{u"pal", 45, 0, true, true}}},
      {kKindText, u"TXT", 0, 413, nullptr, {{u"txt", 40, 0, true, true}}},
      {kKindPowerPoint, u"PPT", 0, 280, nullptr, {{u"ppt", 42, 0, true, true}}},
      {kKindSwf, u"SWF", 0, 424, nullptr, {{u"swf", 46, 0, false, true}}},
      {kKindPdf, u"PDF", 0, 425, nullptr, {{u"pdf", 47, 0, false, true}}},
      {kKindVisioXml, u"VDX", 0, 452, nullptr, {{u"vdx", 49, 0, true, true}}},
      {kKindSvg, u"SVG", 0, 453, nullptr, {{u"svg", 50, 0, false, true}}},
  };
  std::unique_ptr<CMVFormatInfo>* slot = &g_main;
  CMVFormatInfo* prev = nullptr;
  for (const Row& row : kRows) {
    *slot = MakeFormat(row);
    (*slot)->m_prev = prev;
    prev = slot->get();
    slot = &(*slot)->m_next;
  }
  MergeRasterFormats(*g_main);
}

void DestroyFormatRegistry() {
  g_main.reset();
  g_commands.reset();
}

CMVFormatInfo* FormatListHead() { return g_main.get(); }
CMVFormatInfo* CommandListHead() { return g_commands.get(); }

}  // namespace mv

CMVFormatInfo* FindRegisteredExtension(std::u16string_view text, CMVExtensionInfo** extension) {
  return Search([&](const CMVExtensionInfo& ext) { return ext.m_text == text; }, extension);
}

CMVFormatInfo* FindRegisteredExtensionById(std::int32_t id, CMVExtensionInfo** extension) {
  return Search([&](const CMVExtensionInfo& ext) { return ext.m_id == id; }, extension);
}
