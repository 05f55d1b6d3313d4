// Pages of a document drawn off screen as the program draws them (each over
// its background page), for the tests that compare what documents show.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/dc/offscreen.h"
#include "docwindows/page_thumbnail.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "platform/gdi/gdi.h"

namespace mv::apptest {

// Top-down rows of blue, green, red and a fourth byte.
struct PagePixels {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> bgra;

  const std::uint8_t* At(int x, int y) const { return &bgra[(static_cast<std::size_t>(y) * width + x) * 4]; }
};

// The page fitted and centred in `side` x `side` pixels; outside the page
// lies the button face. Empty pixels when it could not be drawn.
inline PagePixels RenderPage(CMVDocument& doc, CMVPage& page, int side) {
  BackedPageSource source(doc, page);
  const SIZE size{side, side};
  void* bits = nullptr;
  HBITMAP bitmap = RenderPageThumbnail(source, &bits, nullptr, &size, &doc.GetIndexDecoder());
  PagePixels out;
  if (bitmap != nullptr && bits != nullptr) {
    out.width = out.height = side;
    out.bgra.resize(std::size_t{4} * side * side);
    std::memcpy(out.bgra.data(), bits, out.bgra.size());
  }
  if (bitmap != nullptr) ::DeleteObject(bitmap);
  return out;
}

}  // namespace mv::apptest
