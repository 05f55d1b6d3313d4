#include "exchange/swf/flash_export.h"

#include <sys/stat.h>

#include <cmath>
#include <stdexcept>

#include "exchange/swf/flash_movie.h"
#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "model/shapes/place_object.h"
#include "platform/base/utf16.h"

namespace {

bool g_libraryBatch = false;

constexpr std::int32_t kFrameRate = 20;
constexpr double kNavigationBar = 150;  // document units at a drawing scale of 1

double DrawingScale(const CMVDocument& document) {
  const double s = document.GetScaleFactor();
  return s > 0 ? s : 1.0;
}

}  // namespace

// --- Settings ---------------------------------------------------------------------

FlashExportParams::FlashExportParams(IFlashProfile* profile) : m_profile(profile) { Load(); }

FlashExportParams::~FlashExportParams() {
  if (m_profile == nullptr) return;
  m_profile->WriteInt(kSection, u"UseNavigationButtons", UseNavigationButtons ? 1 : 0);
  m_profile->WriteInt(kSection, u"SlideShow", SlideShow);
  m_profile->WriteInt(kSection, u"TimeDelay", TimeDelay);
}

void FlashExportParams::Load() {
  if (m_profile == nullptr) return;
  UseNavigationButtons = m_profile->GetInt(kSection, u"UseNavigationButtons", 0) != 0;
  SlideShow = m_profile->GetInt(kSection, u"SlideShow", 0);
  TimeDelay = m_profile->GetInt(kSection, u"TimeDelay", 5);
}

// --- Driver ----------------------------------------------------------------------

CFlashExport::CFlashExport() = default;
CFlashExport::~CFlashExport() = default;

bool CFlashExport::IsLibraryBatch() { return g_libraryBatch; }

bool CFlashExport::WriteMovie(const std::string& path, double width, double height) {
  m_movie = std::make_unique<CFlashMovie>(width, height, 0, kFrameRate, 1.0, 1.0, 1.0);
  BuildFrames();
  bool written = false;
  try {
    written = m_movie->Write(path);
  } catch (const std::length_error&) {
    // More parts on a page than SWF depths: nothing is written.
  }
  m_movie.reset();
  m_frame = nullptr;
  m_object = nullptr;
  m_targetGroup = nullptr;
  m_pathItem = nullptr;
  return written;
}

bool CFlashExport::Export(const std::string& path, CMVDocument& document, const FlashExportParams& settings) {
  m_document = &document;
  m_settings = &settings;
  const double s = DrawingScale(document);
  const double width = s * document.GetPageWidth();
  double height = s * document.GetPageHeight();
  m_navigationHeight = 0;
  if (settings.UseNavigationButtons) {
    m_navigationHeight = kNavigationBar * s;
    height += m_navigationHeight;
  }
  return WriteMovie(path, width, height);
}

bool CFlashExport::ExportMasterMovie(const std::string& path, CMVDocument& document, CMVPaint& shape,
                                     IFlashProfile* profile) {
  FlashExportParams settings(profile);
  settings.UseNavigationButtons = false;
  settings.SlideShow = 0;
  settings.TimeDelay = 5;
  m_document = &document;
  m_settings = &settings;
  m_navigationHeight = 0;
  const double s = DrawingScale(document);
  auto* placed = dynamic_cast<CMVPlaceObject*>(&shape);
  if (placed == nullptr) return false;
  return WriteMovie(path, s * placed->GetWidth(), s * placed->GetHeight());
}

bool CFlashExport::ExportLibrary(CMVLibrary& library, CMVDocument& document, const std::string& folder,
                                 IFlashProfile* profile, CMVPage* page) {
  g_libraryBatch = true;
  const std::string name = "swf_" + mv::Utf16ToUtf8(library.GetFileName());
  const std::string directory = folder.empty() ? name : folder + "/" + name;
  ::mkdir(directory.c_str(), 0777);  // an existing folder, or one that cannot be made, is not reported
  bool all = true;
  if (page == nullptr && document.GetPageCount() > 0) page = document.GetPageAt(0);
  for (int i = 0; page != nullptr && i < library.GetMasterCount(); ++i) {
    CMVMasterObject* master = library.GetMasterAt(i);
    CMVPaint* source = master != nullptr ? master->GetShape() : nullptr;
    if (source == nullptr) continue;
    std::unique_ptr<CMVCommonObj> clone = source->Clone(page, document.NewObjectId());
    auto* paint = dynamic_cast<CMVPaint*>(clone.get());
    if (paint == nullptr) continue;
    clone.release();
    std::unique_ptr<CMVPaint> copy(paint);
    auto* placed = dynamic_cast<CMVPlaceObject*>(copy.get());
    if (placed != nullptr) placed->SetPlacement(placed->GetWidth() / 2, placed->GetHeight() / 2, placed->GetWidth(),
                                               placed->GetHeight());
    CMVPaint& instance = document.AddObject(std::move(copy), *page, -1, nullptr);
    const std::string path = directory + "/" + mv::Utf16ToUtf8(master->GetName()) + ".swf";
    all = ExportMasterMovie(path, document, instance, profile) && all;
    document.RemoveObjectFrom(instance, *page, nullptr);
  }
  g_libraryBatch = false;
  return all;
}

bool CFlashExport::IsBackgroundPage(int pageNumber) const {
  const CMVPage* page = m_document->GetPageAt(pageNumber - 1);
  if (page == nullptr) return false;
  // The model keeps no kind per page: a background page is one that another
  // page shows beneath itself.
  for (int i = 0; i < m_document->GetPageCount(); ++i) {
    const CMVPage* other = m_document->GetPageAt(i);
    if (other != page && other->GetBackgroundPageId() == page->GetId()) return true;
  }
  return false;
}

void CFlashExport::BuildFrames() {
  const int count = m_document->GetPageCount();
  for (int i = 1; i <= count; ++i) {
    if (IsBackgroundPage(i)) continue;
    CMVPage* page = m_document->GetPageAt(i - 1);
    auto owned = std::make_unique<CFlashFrame>();
    CFlashFrame* frame = owned.get();
    m_movie->AddFrame(std::move(owned), i - 1);
    frame->SetRoot(std::make_unique<CFlashGroup>());
    if (m_settings->SlideShow == 0) {
      frame->m_advanceOnClick = false;
    } else if (m_settings->SlideShow == 2) {
      frame->m_advanceOnClick = false;
      frame->m_delay = m_settings->TimeDelay * 1000;
    }
    m_frame = frame;
    m_sourceGroup = nullptr;
    m_targetGroup = frame->GetRoot();
    if (page->GetBackgroundPageId() != 0) {
      if (CMVPage* background = m_document->FindPageById(page->GetBackgroundPageId());
          background != nullptr && background != page) {
        m_sourcePage = background;
        ExportContainer();
      }
    }
    m_sourceGroup = nullptr;
    m_targetGroup = frame->GetRoot();
    m_sourcePage = page;
    ExportContainer();
    if (m_settings->UseNavigationButtons) AddNavigationBar(i);
  }
  if (!g_libraryBatch) {
    m_movie->AddFrame(std::make_unique<CFlashBackground>(), -1);
    m_movie->Background()->SetRoot(std::make_unique<CFlashGroup>());
  }
}

// --- Navigation bar ------------------------------------------------------------------

void CFlashExport::GetFirstLastPages(int& first, int& last) const {
  const int count = m_document->GetPageCount();
  first = last = 0;
  for (int i = 1; i <= count; ++i) {
    if (IsBackgroundPage(i)) continue;
    if (first == 0) first = i;
    last = i;
  }
  if (first == 0) {
    first = 1;
    last = count;
  }
}

void CFlashExport::GetNeighbourPages(int pageNumber, int& previous, int& next) const {
  previous = next = -1;
  for (int i = pageNumber - 1; i >= 1; --i)
    if (!IsBackgroundPage(i)) {
      previous = i;
      break;
    }
  for (int i = pageNumber + 1; i <= m_document->GetPageCount(); ++i)
    if (!IsBackgroundPage(i)) {
      next = i;
      break;
    }
}

void CFlashExport::AddNavigationBar(int pageNumber) {
  int first = 0, last = 0, previous = -1, next = -1;
  GetFirstLastPages(first, last);
  GetNeighbourPages(pageNumber, previous, next);
  const double s = DrawingScale(*m_document);
  const double W = s * m_document->GetPageWidth(), H = s * m_document->GetPageHeight();
  const double h = m_navigationHeight, m = h / 8, b = h - 2 * m;
  struct Button {
    int target;
    bool active;
    std::vector<std::vector<DoublePoint>> strokes;
  };
  const Button buttons[4] = {
      {first, pageNumber != first, {{{1.0 / 3, 0.25}, {1.0 / 3, 0.75}}, {{0.75, 0.25}, {0.5, 0.5}, {0.75, 0.75}}}},
      {previous, pageNumber != first, {{{2.0 / 3, 0.25}, {1.0 / 3, 0.5}, {2.0 / 3, 0.75}}}},
      {next, pageNumber != last, {{{1.0 / 3, 0.25}, {2.0 / 3, 0.5}, {1.0 / 3, 0.75}}}},
      {last, pageNumber != last, {{{2.0 / 3, 0.25}, {2.0 / 3, 0.75}}, {{0.25, 0.25}, {0.5, 0.5}, {0.25, 0.75}}}},
  };
  for (int k = 0; k < 4; ++k) {
    const Button& button = buttons[k];
    const double L = W - 4 * h + k * h + m, T = H + m;
    auto owned = std::make_unique<CFlashObject>();
    CFlashObject& object = *owned;
    m_frame->AddClip(std::move(owned), m_targetGroup);
    object.SetBounds(L, T, L + b, T + b);
    object.m_fill.color1 = 0xFFFFFFFF;
    const std::uint8_t tone = button.active ? 0 : 128;
    object.SetLineColor(tone, tone, tone, 255);
    object.m_line.width = 8 * s;
    if (button.active && button.target > 0) object.SetHyperLink(CFlashHyperLink(button.target - 1, CFlashHyperLink::kPage));
    auto box = std::make_unique<CFlashPathItem>();
    CFlashPath& path = box->GetPath();
    const DoublePoint corners[4] = {{L, T}, {L + b, T}, {L + b, T + b}, {L, T + b}};
    path.Add(std::make_unique<CFlashPoint>(L, T));
    for (int c = 0; c < 4; ++c) path.Add(std::make_unique<CFlashLine>(corners[c], corners[(c + 1) % 4]));
    object.AddPathItem(std::move(box));
    for (const auto& stroke : button.strokes) {
      auto item = std::make_unique<CFlashPathItem>();
      item->SetClosed(false);
      const auto at = [&](const DoublePoint& f) { return DoublePoint{L + f.x * b, T + f.y * b}; };
      item->GetPath().Add(std::make_unique<CFlashPoint>(at(stroke[0]).x, at(stroke[0]).y));
      for (std::size_t p = 1; p < stroke.size(); ++p)
        item->GetPath().Add(std::make_unique<CFlashLine>(at(stroke[p - 1]), at(stroke[p])));
      object.AddPathItem(std::move(item));
    }
  }
}
