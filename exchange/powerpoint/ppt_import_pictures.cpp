// Pictures of the blip store, written to a temporary file that the
// document's picture and texture loaders read, and the click actions of
// shapes as the document's hyperlinks.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/dc/texture_decoder.h"
#include "exchange/powerpoint/memory_stream.h"
#include "exchange/powerpoint/ppt_import.h"
#include "exchange/powerpoint/record_types.h"
#include "exchange/powerpoint/zcodec.h"
#include "model/document/document_drawing.h"
#include "model/document/mv_document.h"
#include "model/text/text_object.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "platform/base/utf16.h"

namespace {

// A metafile claiming to inflate beyond this is refused: no slide picture
// needs it, and the buffer is allocated before inflating.
constexpr std::uint32_t kMaxPictureBytes = 64u << 20;

enum class BlipKind { kNone, kWmf, kEmf, kPict, kJpeg, kPng, kDib };

BlipKind KindOf(std::uint16_t instance) {
  switch (instance & ~1u) {
    case 0x0216: return BlipKind::kWmf;
    case 0x03D4: return BlipKind::kEmf;
    case 0x0542: return BlipKind::kPict;
    case 0x046A: return BlipKind::kJpeg;
    case 0x06E0: return BlipKind::kPng;
    case 0x07A8: return BlipKind::kDib;
    default: return BlipKind::kNone;
  }
}

const char* ExtensionOf(BlipKind kind) {
  switch (kind) {
    case BlipKind::kWmf: return "wmf";
    case BlipKind::kEmf: return "emf";
    case BlipKind::kPict: return "pct";
    case BlipKind::kJpeg: return "jpg";
    case BlipKind::kPng: return "png";
    case BlipKind::kDib: return "bmp";
    default: return "";
  }
}

// A new file of our own in the temporary folder (never a fixed name another
// user could have placed a link under); empty when none can be made.
std::string WriteTemporary(const char* extension, const std::vector<std::uint8_t>& bytes) {
  const char* folder = std::getenv("TMPDIR");
  std::string name = std::string(folder && *folder ? folder : "/tmp") + "/mvppt-XXXXXX." + extension;
  const int fd = ::mkstemps(name.data(), static_cast<int>(std::strlen(extension)) + 1);
  if (fd < 0) return {};
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  if (done != bytes.size()) {
    ::unlink(name.c_str());
    return {};
  }
  return name;
}

// A stored DIB lacks the file header of a bitmap file; picture loaders
// read files, so it gets one (the pixels follow the header and palette).
std::vector<std::uint8_t> WithBitmapFileHeader(std::vector<std::uint8_t> dib) {
  auto u32 = [&dib](std::size_t at) -> std::uint32_t {
    return at + 4 <= dib.size() ? dib[at] | (dib[at + 1] << 8) | (dib[at + 2] << 16) | (static_cast<std::uint32_t>(dib[at + 3]) << 24) : 0;
  };
  const std::uint32_t headerSize = u32(0);
  if (headerSize != 12 && headerSize != 40 && headerSize != 108 && headerSize != 124) return dib;
  const std::uint32_t bits = headerSize == 12 ? (dib.size() > 11 ? dib[10] | (dib[11] << 8) : 0)
                                              : (dib.size() > 15 ? dib[14] | (dib[15] << 8) : 0);
  const std::uint32_t used = headerSize == 12 ? 0 : u32(32);
  std::uint64_t palette = 0;
  if (bits <= 8) palette = static_cast<std::uint64_t>(used ? used : (1u << bits)) * (headerSize == 12 ? 3 : 4);
  if (headerSize == 40 && u32(16) == 3) palette = 12;  // bit-field masks
  const std::uint64_t offset = 14 + headerSize + palette, size = 14 + dib.size();
  if (offset > size || size > 0xFFFFFFFFu) return dib;
  std::vector<std::uint8_t> file = {'B', 'M'};
  for (std::uint64_t v : {size, std::uint64_t{0}, offset})
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  file.insert(file.end(), dib.begin(), dib.end());
  return file;
}

// Removes the temporary picture when the caller is done with it.
struct TemporaryFile {
  std::string path;
  ~TemporaryFile() {
    if (!path.empty()) ::unlink(path.c_str());
  }
};

}  // namespace

std::int64_t CPptMavImport::GetBlipOffset(std::int32_t blipIndex) {
  if (blipIndex < 1 || static_cast<std::size_t>(blipIndex) > m_pictureList.size()) return -1;
  const auto& e = m_pictureList[static_cast<std::size_t>(blipIndex - 1)];
  return static_cast<std::int64_t>(e[28] | (e[29] << 8) | (e[30] << 16) | (static_cast<std::uint32_t>(e[31]) << 24));
}

std::optional<CPptMavImport::Blip> CPptMavImport::ExtractBlip(std::int32_t index) {
  const std::int64_t offset = GetBlipOffset(index);
  if (offset < 0 || !m_pictures.IsOpen()) return std::nullopt;
  SavedPosition saved(m_pictures);
  m_pictures.ClearResult();
  const std::uint32_t size = m_pictures.GetSize();
  if (offset >= size) return std::nullopt;
  m_pictures.SeekTo(static_cast<std::uint32_t>(offset));
  DffRecordHeader header;
  if (!ReadRecordHeader(m_pictures, header) || header.type < ppt::msofbtBlipFirst) return std::nullopt;
  const BlipKind kind = KindOf(header.instance);
  const std::uint32_t u = (header.instance & 1) ? 32 : 16;
  std::vector<std::uint8_t> data;
  const std::uint64_t end = std::min<std::uint64_t>(header.End(), size);
  if (kind == BlipKind::kWmf || kind == BlipKind::kEmf || kind == BlipKind::kPict) {
    std::uint32_t cbSize = 0, right = 0, bottom = 0, cbSave = 0;
    m_pictures.SeekBy(static_cast<std::int32_t>(u));
    m_pictures.ReadUInt32(cbSize).SeekBy(8);
    m_pictures.ReadUInt32(right).ReadUInt32(bottom).SeekBy(8);
    m_pictures.ReadUInt32(cbSave).SeekBy(2);
    if (!m_pictures.Good() || cbSize > kMaxPictureBytes || m_pictures.Tell() + static_cast<std::uint64_t>(cbSave) > end)
      return std::nullopt;
    std::vector<std::uint8_t> stored(cbSave);
    if (cbSave > 0 && m_pictures.ReadBytes(stored.data(), cbSave) != NOERROR) return std::nullopt;
    data.assign(cbSize, 0);
    SvMemoryStream input(stored.data(), cbSave, 3);
    ZCodec codec(32768, 32768, 8);
    codec.BeginCompression(6);
    const long produced = codec.Decompress(input, data.data(), cbSize);
    (void)codec.EndCompression();
    if (produced < 0) return std::nullopt;
    if (kind == BlipKind::kPict &&
        !(data.size() > 512 && std::all_of(data.begin(), data.begin() + 512, [](std::uint8_t b) { return b == 0; })))
      data.insert(data.begin(), 512, 0);
  } else if (kind != BlipKind::kNone) {
    const std::uint64_t start = header.BodyStart() + u + 1;
    if (start > end) return std::nullopt;
    data.resize(static_cast<std::size_t>(end - start));
    m_pictures.SeekTo(static_cast<std::uint32_t>(start));
    if (!data.empty() && m_pictures.ReadBytes(data.data(), static_cast<std::uint32_t>(data.size())) != NOERROR)
      return std::nullopt;
  } else {
    return Blip{};
  }
  if (kind == BlipKind::kDib) data = WithBitmapFileHeader(std::move(data));
  Blip blip;
  blip.path = WriteTemporary(ExtensionOf(kind), data);
  if (blip.path.empty()) return std::nullopt;
  blip.picture = true;
  return blip;
}

CMVPaint* CPptMavImport::ImportPicture(std::int32_t blipIndex, const Frame& frame, CMVMasterGroup& container) {
  std::optional<Blip> blip = ExtractBlip(blipIndex);
  if (!blip || !blip->picture) return nullptr;
  TemporaryFile file{blip->path};
  std::uint32_t fillType = 0;
  if (m_properties.GetProperty(0x0180, fillType) && fillType == 2) {
    auto entry = std::make_unique<CMVTextureEntry>();
    if (entry->LoadFromRaster(mv::Utf8ToUtf16(file.path))) {
      (void)entry->GetID(false);
      (void)m_doc.GetIndexDecoder().AddTexture(std::move(entry));
    }
    return nullptr;
  }
  mv::DocumentDrawing drawing(container, m_doc);
  CMVPaint* picture =
      drawing.InsertPicture({(frame.x1 + frame.x2) / 2, (frame.y1 + frame.y2) / 2}, mv::Utf8ToUtf16(file.path), false);
  if (picture) picture->SetSize(nullptr, {std::fabs(frame.x2 - frame.x1), std::fabs(frame.y2 - frame.y1)});
  return picture;
}

bool CPptMavImport::ApplyPictureFill(CMVPaint& shape, std::int32_t blipIndex) {
  std::optional<Blip> blip = ExtractBlip(blipIndex);
  if (!blip) return false;
  if (!blip->picture) return true;
  TemporaryFile file{blip->path};
  auto entry = std::make_unique<CMVTextureEntry>();
  if (!entry->LoadFromRaster(mv::Utf8ToUtf16(file.path))) return true;
  std::uint32_t fillType = 0;
  (void)m_properties.GetProperty(0x0180, fillType);
  const std::int32_t id = entry->GetID(fillType == 3);
  (void)m_doc.GetIndexDecoder().AddTexture(std::move(entry));
  shape.SetFillColor(nullptr, MV_COLOR((static_cast<std::uint32_t>(id) & 0x0FFFFFFF) | kColorTexture));
  return true;
}

void CPptMavImport::ReadClientData(std::uint64_t end, CMVPaint& shape) {
  DffRecordHeader child;
  while (m_document.Good() && m_document.Tell() < end && ReadRecordHeader(m_document, child)) {
    if (child.type == ppt::RT_InteractiveInfo && child.instance == 0) {
      SavedPosition saved(m_document);
      ReadInteractiveInfo(std::min(child.End(), end), &shape);
    }
    m_document.ClearResult();
    if (!SkipRecord(m_document, child)) break;
  }
}

void CPptMavImport::ReadInteractiveInfo(std::uint64_t end, CMVPaint* shape) {
  std::u16string text;
  {
    SavedPosition saved(m_document);
    if (FindRecord(m_document, ppt::RT_CString, end)) (void)ReadTextAtom(m_document, text, false);
  }
  DffRecordHeader header;
  if (!FindRecord(m_document, ppt::RT_InteractiveInfoAtom, end, &header)) return;
  m_document.SeekTo(header.BodyStart());
  std::array<std::uint8_t, 16> atom{};
  if (m_document.ReadBytes(atom.data(), 16) != NOERROR) return;
  ApplyInteractiveInfo(atom, shape, text);
}

std::int32_t CPptMavImport::AddLink(const CMVHyperLink& link) { return m_doc.GetHyperlinkBook()->AddLink(link); }

void CPptMavImport::ApplyInteractiveInfo(const std::array<std::uint8_t, 16>& atom, CMVPaint* shape,
                                         const std::u16string& text) {
  const std::uint32_t exHyperlinkIdRef = atom[4] | (atom[5] << 8) | (atom[6] << 16) | (static_cast<std::uint32_t>(atom[7]) << 24);
  const std::uint8_t action = atom[8], jump = atom[10], hyperlinkType = atom[12];
  CMVHyperLink link;
  const int pages = m_doc.GetPageCount();
  auto toPage = [&](std::int64_t index) {
    if (index >= 0 && index < pages)
      if (CMVPage* page = m_doc.GetPageAt(static_cast<int>(index))) link.SetPageTarget(page->GetId(), -1);
  };
  if (action == 2) {
    link.SetFileTarget(text, false, -1, -1);
  } else if (action == 3) {
    std::int64_t c = -1;
    switch (jump) {
      case 1: c = static_cast<std::int64_t>(m_slideIndex) + 1; break;
      case 2: case 5: c = static_cast<std::int64_t>(m_slideIndex) - 1; break;
      case 3: c = 0; break;
      case 4: c = static_cast<std::int64_t>(m_slideCount) - 1; break;
      default: break;
    }
    if (c >= 0 && c < static_cast<std::int64_t>(m_slideCount)) toPage(c);
  } else if (action == 4) {
    const PptHyperlinkEntry* entry = nullptr;
    for (const PptHyperlinkEntry& e : m_hyperlinks)
      if (e.exHyperlinkId == exHyperlinkIdRef) {
        entry = &e;
        break;
      }
    if (entry && hyperlinkType == 7) {
      std::vector<std::u16string> parts(1);
      for (char16_t ch : entry->location) {
        if (ch == u',' && parts.size() < 3) parts.emplace_back();
        else parts.back().push_back(ch);
      }
      auto number = [](const std::u16string& s, std::uint64_t& out) {
        if (s.empty() || s.size() > 9) return false;
        out = 0;
        for (char16_t ch : s) {
          if (ch < u'0' || ch > u'9') return false;
          out = out * 10 + static_cast<std::uint64_t>(ch - u'0');
        }
        return true;
      };
      std::uint64_t first = 0, second = 0;
      if (number(parts[0], first)) {
        const std::uint32_t i = m_persist.IndexOf(m_importingMasters ? 0 : 1, static_cast<std::uint32_t>(first));
        if (i != 0xFFFF) toPage(i);
      } else if (parts.size() > 1 && number(parts[1], second) && second >= 1 &&
                 second <= static_cast<std::uint64_t>(pages)) {
        toPage(static_cast<std::int64_t>(second) - 1);
      }
    } else if (entry && hyperlinkType == 8) {
      link.SetUrlTarget(entry->target);
    }
  }
  if (link.GetKind() == CMVHyperLink::kNone) return;
  if (shape == nullptr) {
    m_lastLink = std::make_unique<CMVHyperLink>();
    m_lastLink->CopyTargetFrom(link);
    return;
  }
  shape->SetHyperlink(AddLink(link), nullptr);
}

void CPptMavImport::RunPostProcess() {
  for (const PptTextMargins& entry : m_postProcess) {
    CMVText* text = entry.shape ? entry.shape->GetTextBlockIfAny() : nullptr;
    if (text == nullptr || text->GetLength() == 0) continue;
    // Text that does not wrap keeps its insets too: left-aligned text in a
    // frame wider than its line starts at the left inset, not at the edge.
    text->AssignMargins(static_cast<float>(entry.left), static_cast<float>(entry.top), static_cast<float>(entry.right),
                        static_cast<float>(entry.bottom));
    text->NotifyAllChanged();
    if (entry.noWrap) {
      // Its one line, with the insets, must still fit the frame: the frame
      // grows about its middle.
      double naturalWidth = 0, naturalHeight = 0;
      text->GetTextSize(naturalWidth, naturalHeight);
      const double w = text->GetWidth(), h = text->GetHeight();
      if (naturalWidth > (entry.downward ? h : w) + 0.5) {
        const MVDPoint before = text->LocalToWorld(MVDPoint{w / 2, h / 2});
        if (entry.downward) (void)text->SetHeight(nullptr, naturalWidth);
        else (void)text->SetWidth(nullptr, naturalWidth);
        const MVDPoint after = text->LocalToWorld(MVDPoint{text->GetWidth() / 2, text->GetHeight() / 2});
        text->MoveBy(MVDPoint{before.x - after.x, before.y - after.y}, nullptr);
      }
    }
    if (entry.fitShape) FitShapeToText(*entry.shape, *text);
  }
  m_postProcess.clear();
}

void CPptMavImport::FitShapeToText(CMVPaint& shape, CMVText& text) {
  // Only a text frame that is the shape's own follows the shape's height.
  if (std::fabs(text.GetHeight() - shape.GetHeight()) > 0.5 || shape.GetHeight() <= 0) return;
  const double needed = text.GetTextHeight(text.GetString(), text.GetWidth());
  if (needed <= 0 || std::fabs(needed - shape.GetHeight()) < 0.5) return;
  // The edge the text is anchored to stays where it is: the top for top
  // aligned text, the bottom for bottom aligned, the middle otherwise.
  const std::uint8_t align = text.TextBlock().verticalAlign.GetByte();
  const double w = shape.GetWidth(), h = shape.GetHeight();
  const double fixedY = align == 0 ? 0.0 : align == 2 ? 1.0 : 0.5;
  const MVDPoint before = shape.LocalToWorld(MVDPoint{w / 2, h * fixedY});
  // The loc pin follows the height by formula: it must be recalculated
  // before the shape is placed by it, or the next recalculation (drawing,
  // saving and reopening) moves the shape by the difference.
  m_doc.BeginChange(false);
  shape.SetSize(nullptr, {w, needed});
  (void)m_doc.EndChange(false);
  const MVDPoint after = shape.LocalToWorld(MVDPoint{w / 2, needed * fixedY});
  // Moves are in page coordinates: a shape in a group has its pin in the
  // group's.
  shape.MoveBy(MVDPoint{before.x - after.x, before.y - after.y}, nullptr);
  // The frame's cells follow the shape by formulas that are not evaluated
  // during the import: their values are set as the formulas give them.
  const std::pair<int, double> values[] = {{27, needed}, {30, needed / 2}, {32, needed / 2}};
  // The lines were laid out in the frame's old height while the text was
  // measured: set silently, the cells must still tell the text they changed,
  // or a centred text is drawn where the old frame's middle was.
  for (const auto& [number, value] : values)
    if (CMVProperty* cell = text.GetCell(number, 0, 0)) {
      cell->SetDouble(value);
      (void)text.OnCellChanged(cell);
    }
  text.RecalcBounds();
  text.NotifyAllChanged();
}
