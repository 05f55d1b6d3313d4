// Cutting the laid-out text into single-run fragments per line, and the
// hyperlink areas built from them.
#include "model/text/text_fragments.h"

#include <algorithm>

#include "core/dc/render_dc.h"
#include "core/hyperlink_book.h"
#include "model/shapes/paint_document.h"
#include "model/text/text_font_cache.h"
#include "model/text/text_object.h"
#include "model/text/text_run_cursor.h"

std::int32_t CMVText::CollectFragments(std::vector<CMVTextFragment>& fragments) {
  fragments.clear();
  UpdateLayout();
  if (!HasFormats()) return 0;
  const double f = GetMeasureScale();
  fragments.reserve(static_cast<std::size_t>(std::max(Lines().GetCount(), 0)));
  const std::u16string& text = GetString();
  const auto length = static_cast<std::int32_t>(text.size());
  const CIndexDecoder* decoder = GetDocumentDecoder();
  CMVRenderDC& measuring = CMVRenderDC::Shared();
  mv::TextRunCursor cursor(*this, length);
  const CharFormatSet* run = nullptr;
  const CMVTextFontMetrics* runMetrics = nullptr;

  struct Open {
    bool open = false;
    MVDRect rect;
    std::int32_t first = 0;
    const CharFormatSet* run = nullptr;
  } open;
  auto append = [&](const MVDRect& r, std::int32_t end) {
    CMVTextFragment fragment;
    const MVDPoint corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
    for (int i = 0; i < 4; ++i) fragment.corners[i] = LocalToWorld(corners[i]);
    fragment.first = open.first;
    fragment.end = end;
    fragment.run = open.run;
    fragments.push_back(fragment);
    open.open = false;
  };
  // A run switch, tab or line feed ends the open fragment at x.
  auto close = [&](double x, std::int32_t end) {
    if (!open.open) return;
    open.rect.right = x;
    open.rect.bottom = open.rect.top + (runMetrics ? runMetrics->lineHeight * f : 0.0);
    append(open.rect, end);
  };

  for (std::int32_t li = 0; li < Lines().GetCount(); ++li) {
    const CMVTextLine& line = Lines().At(li);
    const double baseline = line.y + (line.metrics ? line.metrics->ascent * f : 0.0);
    double x = line.x;
    for (std::int32_t j = Lines().GetLineStart(li); j < std::min(line.end, length); ++j) {
      if (cursor.MoveTo(j)) {
        close(x, j);
        run = &cursor.Run();
        runMetrics = CMVTextFontCache::Instance().Lookup(*run, &measuring, decoder);
      }
      const char16_t c = text[static_cast<std::size_t>(j)];
      if (c == u'\t' || c == u'\n') {
        close(x, j);
      } else if (!open.open) {
        open.open = true;
        open.rect.left = x;
        open.rect.top = baseline - (runMetrics ? runMetrics->ascent * f : 0.0);
        open.first = j;
        open.run = run;
      }
      if (j < Widths().GetSize()) x += Widths().At(j);
    }
    if (open.open) {
      open.open = false;
      const MVDRect r(open.rect.left, open.rect.top, line.x + line.width, line.y + line.height);
      if (r.left != r.right) append(r, line.end);
    }
  }
  return static_cast<std::int32_t>(fragments.size());
}

std::int32_t CMVText::CollectHyperlinkAreas(std::vector<CMVTextLinkArea>& areas) {
  if (!OwnerShowsText() || GetString().empty() || !HasHyperlinks()) return 0;
  auto* document = dynamic_cast<mv::IPaintDocument*>(GetDocument());
  CMVHyperlinkBook* book = document ? document->GetHyperlinkBook() : nullptr;
  if (book == nullptr) return 0;
  std::vector<CMVTextFragment> fragments;
  (void)CollectFragments(fragments);
  std::int32_t added = 0;
  for (const CMVTextFragment& fragment : fragments) {
    const std::int32_t id = fragment.run ? fragment.run->GetHyperlink() : 0;
    if (id == 0) continue;
    CMVHyperLink* link = book->FindLink(id);
    if (link == nullptr) continue;
    CMVTextLinkArea area;
    area.polygon.assign(std::begin(fragment.corners), std::end(fragment.corners));
    area.polygon.push_back(fragment.corners[0]);
    area.link = link;
    areas.push_back(std::move(area));
    ++added;
  }
  return added;
}
