// The collected drawing laid out as pages: one page per view, one per
// paper-space layout, one page size and drawing scale for the document.
#include <cmath>

#include "exchange/dxf/dxf_import_state.h"
#include "core/util/units.h"
#include "model/document/doc_props.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/pictures/resource_table.h"
#include "model/pictures/vf_picture.h"
#include "model/pictures/vf_recorder.h"
#include "model/pictures/vf_resource.h"

namespace mv::dxf {

double NiceScale(double s) {
  double best = 1e-6;
  for (double mantissa : {1.0, 2.0, 5.0})
    for (int e = -6; e <= 6; ++e) {
      const double candidate = mantissa * std::pow(10.0, e);
      if (std::fabs(candidate - s) < std::fabs(best - s)) best = candidate;
    }
  return best;
}

void DxfImport::MakeViewPicture(DxfVPort& view, int pageIndex, double pinX, double pinY) {
  CMVPage* page = m_doc.GetPageAt(pageIndex);
  CMVResourceTable* table = m_doc.GetResourceTable();
  if (page == nullptr || table == nullptr) return;
  auto picture = std::make_unique<CMVVFPicture>(page, static_cast<std::uint32_t>(page->NewObjectId()), table);
  auto* ifc = dynamic_cast<CMVResIfcVF*>(picture->GetInterface());
  if (ifc == nullptr) return;
  (void)table->AddAndAttach(std::make_unique<CMVResDataVF>(), *ifc);
  CMVVFResArtist artist(picture->GetResourceData());
  if (!artist.Begin()) return;
  EmitPrimitives(m_model, view.matrix, artist, m_doc, m_units);
  artist.Finish();
  picture->SetSizeFromResource(MVDPoint{pinX, pinY});
  picture->RecalcBounds();
  (void)page->AddPaint(std::move(picture), nullptr);
}

bool DxfImport::AssemblePages() {
  if (Failed()) return false;
  if (m_views.empty()) {
    DxfVPort view;
    view.name = u"Default";
    // Page y grows downwards, as in the views the file names.
    view.matrix.Scale(m_units, -m_units, m_units);
    m_views.push_back(std::move(view));
  }
  Window all;
  for (DxfVPort& v : m_views) {
    v.window = ComputeViewExtents(m_model, v.matrix);
    all.Add(v.window);
  }
  // An empty drawing still gets a page of the usual size.
  double W = all.Empty() ? 0 : all.Width() * 1.1, H = all.Empty() ? 0 : all.Height() * 1.1;
  for (auto& [name, entry] : m_paperBlocks) {
    Window union_;
    for (DxfVPort& v : entry.viewports) {
      v.window = ComputeViewExtents(m_model, v.matrix);
      union_.Add(v.window);
    }
    if (union_.Empty()) continue;
    W = std::max(W, union_.Width());
    H = std::max(H, union_.Height());
  }
  if (!(W > 0)) W = 2500;
  if (!(H > 0)) H = 1500;
  double pageW = 0, pageH = 0, trial = 0;
  if (W / H > 2500.0 / 1500.0) {
    pageW = 2500, pageH = H / W * 2500, trial = 2500 / W;
  } else {
    pageH = 1500, pageW = W / H * 1500, trial = 1500 / H;
  }
  const double s = NiceScale(trial);
  if (s * W > pageW || s * H > pageH) {
    const double k = std::max(s * W / pageW, s * H / pageH);
    pageW *= k, pageH *= k;
  }
  if (CMVProperty* cell = m_doc.GetCell(120, 0, 0)) cell->SetDouble(pageW);
  if (CMVProperty* cell = m_doc.GetCell(121, 0, 0)) cell->SetDouble(pageH);
  // s is page length per drawing length; the document keeps the inverse,
  // drawing length per page length, so the drawing fills the page.
  if (CMVProperty* cell = m_doc.GetCell(124, 0, 0)) cell->SetDouble(1 / s);
  // The paper follows: a custom size, upright.
  CMVDocProps& props = m_doc.GetDocProps();
  const int unit = props.GetMeasureUnit();
  props.SetPaperKind(CMVDocProps::kPaperCustom);
  props.SetOrientation(1);
  props.SetCustomSizeTexts(FormatMeasure(pageW, unit, true), FormatMeasure(pageH, unit, true));
  const double F = m_doc.GetScaleFactor();

  auto moveOrigin = [](DxfVPort& v) {
    if (v.window.Empty()) return;
    v.matrix.at(0, 3) -= v.window.minX;
    v.matrix.at(1, 3) -= v.window.minY;
  };
  for (DxfVPort& v : m_views) moveOrigin(v);
  const int oldPages = m_doc.GetPageCount();
  const double cx = F * pageW / 2, cy = F * pageH / 2;
  for (DxfVPort& v : m_views) {
    CMVPage& page = m_doc.AddPage(v.name);
    (void)page;
    MakeViewPicture(v, m_doc.GetPageCount() - 1, cx, cy);
  }
  m_views.clear();
  for (auto& [name, entry] : m_paperBlocks) {
    if (entry.viewports.empty()) continue;
    m_doc.AddPage(entry.layoutName);
    Window union_;
    for (DxfVPort& v : entry.viewports) union_.Add(v.window);
    const double hw = union_.Empty() ? 0 : union_.Width() / 2, hh = union_.Empty() ? 0 : union_.Height() / 2;
    for (DxfVPort& v : entry.viewports) moveOrigin(v);
    for (DxfVPort& v : entry.viewports) {
      v.name = entry.layoutName;
      const double k = v.scale != 0 ? v.scale : 1;
      MakeViewPicture(v, m_doc.GetPageCount() - 1, v.centreX * m_units / k + cx - hw,
                      hh + cy - m_units * v.centreY / k);
    }
  }
  m_paperBlocks.clear();
  m_blocks.clear();
  m_blockBases.clear();
  m_model = CSpace3D();
  for (int i = 0; i < oldPages; ++i) (void)m_doc.DeletePage(0, nullptr);
  return true;
}

}  // namespace mv::dxf
