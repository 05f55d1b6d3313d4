// The program's one table of the file formats it reads and writes: the main
// list (documents, imports, exports) and the command list (inter-application
// command files, kept apart so that only their own filter offers them).
// Dialogs build their filter lines from it in list order, detection looks
// extensions up in it. Built once at start-up; never changed afterwards.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/base/scalar_types.h"

struct MVRasterFormatListRecord;

class CMVExtensionInfo {
 public:
  CMVExtensionInfo(std::u16string text, std::uint32_t typeCode, bool readable, bool writable, std::int32_t id)
      : m_text(std::move(text)), m_typeCode(typeCode), m_readable(readable), m_writable(writable), m_id(id) {}
  virtual ~CMVExtensionInfo();

  std::u16string m_text;       // without the dot; compared exactly
  std::uint32_t m_typeCode;    // four characters, the first in the high byte; 0 for none
  BYTE m_readable;             // files can be opened or imported
  BYTE m_writable;             // files can be saved or exported
  std::int32_t m_id;           // names the extension across the registry
  CMVExtensionInfo* m_prev = nullptr;
  std::unique_ptr<CMVExtensionInfo> m_next;
};

class CMVFormatInfo {
 public:
  CMVFormatInfo(std::u16string shortName, std::int32_t kind, std::u16string displayText)
      : m_shortName(std::move(shortName)), m_kind(kind), m_displayText(std::move(displayText)) {}
  virtual ~CMVFormatInfo();

  // The first extension of this format whose text equals `text`; null when none.
  CMVExtensionInfo* FindExtension(std::u16string_view text) const;
  // Appends an extension at the end of the chain.
  CMVExtensionInfo& AddExtension(std::unique_ptr<CMVExtensionInfo> extension);
  // Appends deep copies of the raster library's chain (null appends
  // nothing) after the last entry of this entry's list.
  void AppendCopy(const MVRasterFormatListRecord* chain);

  std::u16string m_shortName;
  std::int32_t m_kind;  // exactly one kind bit
  std::unique_ptr<CMVExtensionInfo> m_extensions;
  BYTE m_flag1 = 0;
  BYTE m_flag2 = 0;
  CMVFormatInfo* m_prev = nullptr;
  std::unique_ptr<CMVFormatInfo> m_next;
  std::u16string m_displayText;  // the description inside a filter line's parentheses
};

namespace mv {

// Kind bits.
enum FormatKind : std::int32_t {
  kKindDocument = 0x1,
  kKindTemplate = 0x2,
  kKindLibrary = 0x4,
  kKindWorkspace = 0x8,
  kKindAllNative = 0x100,
  kKindScript = 0x200,
  kKindRaster = 0x400,
  kKindMetafile = 0x800,
  kKindPict = 0x1000,
  kKindDxf = 0x2000,
  kKindHtml = 0x4000,
  kKindEps = 0x8000,
  kKindXmlDocument = 0x10000,
  kKindText = 0x20000,
  kKindPowerPoint = 0x40000,
  kKindPalette = 0x80000,
  kKindSwf = 0x100000,
  kKindPdf = 0x200000,
  kKindVisioXml = 0x800000,
  kKindSvg = 0x1000000,
  kKindCommandFile = 0x2000000,
  kKindXmlTemplate = 0x4000000,
};
// Masks with a fixed meaning.
inline constexpr std::int32_t kMaskFileOpen = 0x46853D0F;
inline constexpr std::int32_t kMaskScriptDialogs = 0x7B5FC0F;
inline constexpr std::int32_t kMaskExport = 0x3B5FC00;
inline constexpr std::int32_t kMaskNativeHeader = 0x401000F;

// Builds both lists when they do not exist yet, the raster library's
// formats (when the library is there) at the end of the main list;
// building again changes nothing.
void BuildFormatRegistry();
// Frees both lists (the application's destruction).
void DestroyFormatRegistry();
CMVFormatInfo* FormatListHead();
CMVFormatInfo* CommandListHead();

}  // namespace mv

// The first extension, in the main list and then in the command list, whose
// text (no dot) or id matches; its format, or null with *extension null.
CMVFormatInfo* FindRegisteredExtension(std::u16string_view text, CMVExtensionInfo** extension);
CMVFormatInfo* FindRegisteredExtensionById(std::int32_t id, CMVExtensionInfo** extension);
