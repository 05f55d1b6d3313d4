#include "exchange/export/html/html_serializer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/dc/image_encoder.h"
#include "core/dc/mv_tool.h"
#include "core/util/shell_open.h"
#include "core/util/string_path.h"
#include "dialogs/app_message_box.h"
#include "docwindows/document_host.h"
#include "docwindows/mavel_doc.h"
#include "docwindows/page_render.h"
#include "docwindows/page_walker.h"
#include "exchange/export/html/html_export_ui.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "platform/base/byte_stream.h"
#include "platform/base/utf16.h"
#include "platform/gdiplus/gdiplus.h"

namespace mv {

namespace {

constexpr int kTextCannotSave = 394;
constexpr int kTextExporting = 532;
constexpr int kTextCannotReplace = 533;
constexpr int kTextFolderExists = 534;
constexpr int kTextCannotCreateFolder = 535;
constexpr int kTextCannotWrite = 536;
constexpr int kPreviewSide = 128;

std::u16string Format(std::u16string text, const std::u16string& value) {
  if (const std::size_t at = text.find(u"%s"); at != std::u16string::npos) text.replace(at, 2, value);
  return text;
}

std::filesystem::path FsPath(const std::u16string& path) { return std::filesystem::path(ToFileSystemPath(path)); }

bool PathExists(const std::u16string& path) {
  std::error_code error;
  return std::filesystem::exists(FsPath(path), error);
}

// The file title of the document's path, empty without one.
std::u16string DocumentBase(const CMVDocument* document) {
  return document == nullptr ? std::u16string() : GetPathFileName(document->GetFullPathText(), false);
}

std::u16string PageName(const std::u16string& base, std::int32_t id, std::u16string_view extension) {
  return base + u"_Page-" + Utf8ToUtf16(std::to_string(id)) + u"." + std::u16string(extension);
}

// UTF-8 with its byte order mark, every line feed written as CR LF.
std::vector<std::uint8_t> Utf8FileBytes(const std::u16string& text) {
  std::vector<std::uint8_t> bytes{0xEF, 0xBB, 0xBF};
  const std::string utf8 = Utf16ToUtf8(text);
  bytes.reserve(utf8.size() + utf8.size() / 16 + 3);
  for (const char c : utf8) {
    if (c == '\n') bytes.push_back('\r');
    bytes.push_back(static_cast<std::uint8_t>(c));
  }
  return bytes;
}

}  // namespace

std::u16string InsertBeforeExtension(const std::u16string& name, std::u16string_view suffix) {
  const std::size_t dot = name.rfind(u'.');
  if (dot == std::u16string::npos) return name + std::u16string(suffix);
  return name.substr(0, dot) + std::u16string(suffix) + name.substr(dot);
}

CMVHTMLSerializer::CMVHTMLSerializer(IHTMLExportUi* ui) : m_ui(ui) {
  if (m_ui == nullptr) {
    m_ownUi = MakeDialogHTMLExportUi();
    m_ui = m_ownUi.get();
  }
}

CMVHTMLSerializer::~CMVHTMLSerializer() = default;

std::u16string CMVHTMLSerializer::Text(int number) const { return LoadAppText(number); }

bool CMVHTMLSerializer::Export(CMavelDoc& document, const std::u16string& outputPath,
                               const std::u16string& templateFolder) {
  CMVDocument& model = document.GetModel();
  return Export(model, model.FindPageById(document.GetCurrentPageId()), outputPath, templateFolder);
}

bool CMVHTMLSerializer::Export(CMVDocument& document, CMVPage* currentPage, const std::u16string& outputPath,
                               const std::u16string& templateFolder) {
  m_document = &document;
  m_templateFolder = templateFolder;
  std::u16string folder, title;
  if (!SplitPath(outputPath, &folder, &title, nullptr) || title.empty()) return false;
  m_outputTitle = title;
  m_outputFolder = folder + title + u"/";
  if (!PrepareFolder(m_outputFolder)) return false;
  CLSID png{};
  if (GetImageEncoderClsid(u"image/png", &png) < 0) {
    m_ui->Warn(Format(Text(kTextCannotSave), m_outputFolder));
    return false;
  }
  ListTemplateFiles(templateFolder);
  const auto listed = [this](std::u16string_view name) {
    return std::find(m_templateFiles.begin(), m_templateFiles.end(), name) != m_templateFiles.end();
  };
  m_hasPreviewBar = listed(u"Template_preview_bar.html");
  m_hasHeaderTemplate = listed(u"Template_hdr.html");
  BuildPageLists(document, currentPage);
  if (m_pages.empty()) return false;

  const int range =
      static_cast<int>(m_pageFiles.size() + m_imageNames.size() + m_previewNames.size() + m_templateFiles.size());
  m_ui->BeginProgress(range, Text(kTextExporting));
  if (CopyTemplateResources() == -1) {
    m_ui->EndProgress();
    return false;
  }
  for (std::size_t i = 0; i < m_pages.size(); ++i) {
    if (!SavePageImages(*m_pages[i], m_imageNames[i], m_previewNames[i], m_hasPreviewBar)) {
      m_ui->EndProgress();
      m_ui->Warn(Format(Text(kTextCannotSave), m_imageNames[i]));
      return false;
    }
  }
  if (!WriteFrameset()) {
    m_ui->EndProgress();
    return false;
  }
  // Only the picture pages decide the outcome among the generated pages.
  if (m_hasPreviewBar) WriteFromTemplate(u"Template_preview_bar.html", u"-preview", false);
  if (m_hasHeaderTemplate) WriteFromTemplate(u"Template_hdr.html", u"_hdr", true);
  WriteFromTemplate(u"Template.html", u"", true);
  const bool pictures = WriteFromTemplate(u"Template-pic.html", u"-pic", true);
  m_ui->EndProgress();
  if (!pictures) return false;
  if (m_openResult) OpenResult();
  return true;
}

namespace {

// Writable: a probe file that goes again at once. mkstemp gives it a name
// no file of the user's can have.
bool FolderWritable(const std::filesystem::path& folder) {
  std::string probe = (folder / ".mvprobe-XXXXXX").string();
  const int fd = mkstemp(probe.data());
  if (fd < 0) return false;
  close(fd);
  std::error_code ignored;
  std::filesystem::remove(probe, ignored);
  return true;
}

}  // namespace

bool CMVHTMLSerializer::PrepareFolder(const std::u16string& folder) {
  std::u16string path = folder;
  if (!path.empty() && (path.back() == u'/' || path.back() == u'\\')) path.pop_back();
  std::error_code error;
  if (std::filesystem::is_directory(FsPath(path), error)) {
    m_replaceExisting = m_ui->AskYesNo(Format(Text(kTextFolderExists), path));
    if (!FolderWritable(FsPath(path))) {
      m_ui->Warn(Format(Text(kTextCannotWrite), path));
      return false;
    }
    return true;
  }
  if (!std::filesystem::create_directory(FsPath(path), error)) {
    m_ui->Warn(Format(Text(kTextCannotCreateFolder), path));
    return false;
  }
  return true;
}

void CMVHTMLSerializer::ListTemplateFiles(const std::u16string& folder) {
  m_templateFiles.clear();
  std::error_code error;
  for (std::filesystem::directory_iterator it(FsPath(folder), error), end; !error && it != end; it.increment(error))
    m_templateFiles.push_back(Utf8ToUtf16(it->path().filename().string()));
  // The directory's own order is arbitrary; a stable one keeps reruns equal.
  std::sort(m_templateFiles.begin(), m_templateFiles.end());
}

void CMVHTMLSerializer::AddPage(CMVPage& page, const std::u16string& base) {
  const std::u16string file = PageName(base, page.GetId(), u"html");
  std::u16string lowered = file;
  MakeLowerCase(lowered);
  for (std::u16string known : m_pageFiles) {
    MakeLowerCase(known);
    if (known == lowered) return;
  }
  m_pages.push_back(&page);
  m_pageFiles.push_back(file);
  m_imageNames.push_back(PageName(base, page.GetId(), m_imageExtension));
  m_previewNames.push_back(base + u"_Page-" + Utf8ToUtf16(std::to_string(page.GetId())) + u"_Preview." +
                           m_imageExtension);
}

void CMVHTMLSerializer::BuildPageLists(CMVDocument& document, CMVPage* currentPage) {
  if (currentPage == nullptr) currentPage = document.GetPageAt(0);
  if (!m_exportLinkedDocs) {
    if (m_currentPageOnly) {
      if (currentPage != nullptr) AddPage(*currentPage, DocumentBase(currentPage->GetOwnerDocument()));
    } else {
      for (int i = 0; i < document.GetPageCount(); ++i) AddPage(*document.GetPageAt(i), m_outputTitle);
    }
    return;
  }
  m_pageWalker = std::make_unique<CMVPageWalker>();
  m_pageWalker->SetFollowLinks(true);
  std::u16string base;
  CMVDocument* previous = nullptr;
  const auto take = [&](CMVPage& page) {
    CMVDocument* owner = page.GetOwnerDocument();
    if (owner != nullptr && owner != previous) {
      base = DocumentBase(owner);
      previous = owner;
    }
    AddPage(page, base);
  };
  if (m_currentPageOnly) {
    if (currentPage == nullptr) return;
    take(*currentPage);
    m_pageWalker->StartFromPage(*currentPage);
    (void)m_pageWalker->NextLinkedPage();  // the current page itself
    while (CMVPage* page = m_pageWalker->NextLinkedPage()) take(*page);
  } else if (CMVPage* first = document.GetPageAt(0)) {
    m_pageWalker->StartFromDocument(*first);
    while (CMVPage* page = m_pageWalker->NextPage()) take(*page);
  }
  m_pageWalker->GetVisitedDocuments(m_visitedDocuments);
}

int CMVHTMLSerializer::CopyTemplateResources() {
  int copied = 0;
  for (const std::u16string& name : m_templateFiles) {
    const std::size_t dot = name.rfind(u'.');
    const std::u16string extension = dot == std::u16string::npos ? name : name.substr(dot + 1);
    const bool resource = (extension == u"png" && name != u"Preview.png") || extension == u"gif" || extension == u"js";
    if (resource) {
      ++copied;
      const std::u16string target = m_outputFolder + name;
      std::error_code error;
      if (PathExists(target)) {
        if (m_replaceExisting &&
            !std::filesystem::copy_file(FsPath(m_templateFolder + u"/" + name), FsPath(target),
                                        std::filesystem::copy_options::overwrite_existing, error)) {
          m_ui->Warn(Text(kTextCannotReplace));
          return -1;
        }
      } else if (!std::filesystem::copy_file(FsPath(m_templateFolder + u"/" + name), FsPath(target), error)) {
        m_ui->Warn(Format(Text(kTextCannotSave), target));
      }
    }
    m_ui->StepProgress();
  }
  return copied;
}

bool CMVHTMLSerializer::SavePageImages(CMVPage& page, const std::u16string& imageName,
                                       const std::u16string& previewName, bool makePreview) {
  CMVDocument* owner = page.GetOwnerDocument();
  if (owner == nullptr) return false;
  MVExportOptions options;
  options.page = &page;
  options.contentKind = 0;
  options.scalingMode = 0;
  options.zoom = 1.0;
  CMVTool mapper;
  RenderedBitmap picture = RenderBitmap(*owner, options, nullptr, &mapper, nullptr, false);
  if (!picture || !WriteRasterFile(*picture, ToFileSystemPath(m_outputFolder + imageName), 100, u"png").ok())
    return false;
  m_ui->StepProgress();
  if (!makePreview) return true;

  // The page fitted into a square and centred on white.
  GpBitmap* preview = nullptr;
  if (GdipCreateBitmapFromScan0(kPreviewSide, kPreviewSide, 0, Gdiplus::PixelFormat32bppARGB, nullptr, &preview) !=
      Gdiplus::Ok)
    return false;
  RenderedBitmap previewOwner(preview);
  UINT width = 0, height = 0;
  GdipGetImageWidth(reinterpret_cast<GpImage*>(picture.get()), &width);
  GdipGetImageHeight(reinterpret_cast<GpImage*>(picture.get()), &height);
  GpGraphics* graphics = nullptr;
  if (width == 0 || height == 0 ||
      GdipGetImageGraphicsContext(reinterpret_cast<GpImage*>(preview), &graphics) != Gdiplus::Ok)
    return false;
  GdipGraphicsClear(graphics, 0xFFFFFFFFu);
  GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeHighQualityBicubic);
  const double scale = std::min(double(kPreviewSide) / width, double(kPreviewSide) / height);
  const int w = std::max(1, static_cast<int>(width * scale)), h = std::max(1, static_cast<int>(height * scale));
  GdipDrawImageRectI(graphics, reinterpret_cast<GpImage*>(picture.get()), (kPreviewSide - w) / 2,
                     (kPreviewSide - h) / 2, w, h);
  GdipDeleteGraphics(graphics);
  if (!WriteRasterFile(*preview, ToFileSystemPath(m_outputFolder + previewName), 100, u"png").ok()) return false;
  m_ui->StepProgress();
  return true;
}

bool CMVHTMLSerializer::WriteFrameset() {
  std::u16string folder = m_outputFolder;
  folder.pop_back();
  const std::u16string text =
      u"<HTML>\n<HEAD>\n\t<META HTTP-EQUIV=\"CONTENT-TYPE\" CONTENT=\"TEXT/HTML;\">\n</HEAD>\n"
      u"<FRAMESET FRAMEBORDER=0 ROWS=\"100%\">\n<FRAME SRC=\"" +
      m_outputTitle + u"/" + m_pageFiles[0] + u"\" SCROLLING=\"NO\" NORESIZE></FRAME>\n</FRAMESET>\n</HTML>";
  if (!WriteFileAtomic(ToFileSystemPath(folder + u".html"), Utf8FileBytes(text)).ok()) {
    m_ui->Warn(Format(Text(kTextCannotWrite), m_outputFolder));
    return false;
  }
  return true;
}

std::u16string CMVHTMLSerializer::ReadTemplate(const std::u16string& path, bool& opened) const {
  std::ifstream in(FsPath(path), std::ios::binary);
  opened = in.good();
  if (!opened) return {};
  char bom[3] = {};
  if (!in.read(bom, 3) || static_cast<std::uint8_t>(bom[0]) != 0xEF || static_cast<std::uint8_t>(bom[1]) != 0xBB ||
      static_cast<std::uint8_t>(bom[2]) != 0xBF)
    return {};
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::erase(bytes, '\r');  // read as text: CR LF is a line feed
  return Utf8ToUtf16(bytes);
}

bool CMVHTMLSerializer::WriteFromTemplate(const char16_t* templateName, const char16_t* suffix,
                                          bool checkTemplate) {
  for (std::size_t i = 0; i < m_pages.size(); ++i) {
    bool opened = false;
    std::u16string text = ReadTemplate(m_templateFolder + u"/" + templateName, opened);
    if (checkTemplate && !opened) return false;
    text = ExpandPlaceholders(std::move(text), i);
    const std::u16string target = m_outputFolder + InsertBeforeExtension(m_pageFiles[i], suffix);
    if (!WriteFileAtomic(ToFileSystemPath(target), Utf8FileBytes(text)).ok()) return false;
    m_ui->StepProgress();
  }
  return true;
}

void CMVHTMLSerializer::OpenResult() {
  std::u16string folder = m_outputFolder;
  folder.pop_back();
  (void)ShellOpenFile(folder + u".html");
}

}  // namespace mv
