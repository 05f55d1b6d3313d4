#include "fileformat/nativexml/tests/model_compare.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "core/dc/index_decoder.h"
#include "core/hyperlink_book.h"
#include "core/property_numbers.h"
#include "core/si_owner.h"
#include "fileformat/binary/native_body_internal.h"
#include "model/connectors/mv_group.h"
#include "model/document/access_list.h"
#include "model/document/doc_props.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "model/document/mv_page.h"
#include "model/document/mv_style.h"
#include "model/pictures/cntr_item.h"
#include "model/pictures/ole_paint.h"
#include "model/pictures/picture.h"
#include "model/pictures/resource_table.h"
#include "model/shapes/guide.h"
#include "model/shapes/paint.h"
#include "model/shapes/place_object.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"

namespace mv::test {
namespace {

class Comparer {
 public:
  explicit Comparer(std::vector<std::string>& out) : m_out(out) {}

  template <typename T>
  void Same(const std::string& where, const T& expected, const T& actual) {
    if (expected == actual) return;
    m_out.push_back(where + ": " + Show(expected) + " != " + Show(actual));
  }

  // Every cell of both owners by number, section and row: value and formula.
  void Cells(const std::string& where, CMVSIOwner& expected, CMVSIOwner& actual) {
    Same(where + " cells", Dump(expected), Dump(actual));
  }

  void Routing(const CMVDocument::StoredRouting& e, const CMVDocument::StoredRouting& a) {
    Same("minimum distance to shapes", e.minDistToShapes, a.minDistToShapes);
    Same("maximum legs", e.maxLegs, a.maxLegs);
    Same("flow around objects", e.routeAroundDefault, a.routeAroundDefault);
    Same("pass through groups", e.passThroughGroups, a.passThroughGroups);
    Same("line-jump size", e.lineJumpSize, a.lineJumpSize);
    Same("line-jump style", e.lineJumpStyle, a.lineJumpStyle);
    Same("line-jump orientation", e.lineJumpDirection, a.lineJumpDirection);
  }

  void Document(CMVDocument& e, CMVDocument& a) {
    Cells("document", e, a);
    Same("title", Utf16ToUtf8(e.GetTitle()), Utf16ToUtf8(a.GetTitle()));
    Same("script", Utf16ToUtf8(e.GetScriptSource()), Utf16ToUtf8(a.GetScriptSource()));
    Same("active layer", e.GetActiveLayer(), a.GetActiveLayer());
    Same("page scale", Utf16ToUtf8(e.GetPageScaleText()), Utf16ToUtf8(a.GetPageScaleText()));
    Same("drawing scale", Utf16ToUtf8(e.GetDrawingScaleText()), Utf16ToUtf8(a.GetDrawingScaleText()));
    Routing(e.GetStoredRouting(), a.GetStoredRouting());
    Props(e.GetDocProps(), a.GetDocProps());
    Same("export settings", e.GetImageExportSettings() == a.GetImageExportSettings(), true);
    Access(e.GetAccessList(), a.GetAccessList());
    Tables(e, a);
    Same("layer count", e.GetLayerCount(), a.GetLayerCount());
    for (int i = 0; i < std::min(e.GetLayerCount(), a.GetLayerCount()); ++i) {
      const CMVLayer& x = *e.GetLayerAt(i);
      const CMVLayer& y = *a.GetLayerAt(i);
      const std::string at = "layer " + std::to_string(i);
      Same(at + " id", x.GetId(), y.GetId());
      Same(at + " name", Utf16ToUtf8(x.GetName()), Utf16ToUtf8(y.GetName()));
      Same(at + " flags", int{x.GetFlags()}, int{y.GetFlags()});
      Same(at + " colour", x.GetColor().GetCode(), y.GetColor().GetCode());
    }
    Same("style count", e.GetStyleCount(), a.GetStyleCount());
    for (int i = 0; i < std::min(e.GetStyleCount(), a.GetStyleCount()); ++i) {
      CMVStyle& x = *e.GetStyleAt(i);
      CMVStyle& y = *a.GetStyleAt(i);
      const std::string at = "style " + Utf16ToUtf8(x.GetName());
      Same(at + " name", Utf16ToUtf8(x.GetName()), Utf16ToUtf8(y.GetName()));
      Same(at + " includes", int{x.GetIncludes()}, int{y.GetIncludes()});
      for (int number = 210; number <= 248; ++number) {
        CMVProperty* cx = x.GetCell(number);
        CMVProperty* cy = y.GetCell(number);
        Same(at + " cell " + std::to_string(number), CellText(cx), CellText(cy));
      }
      const auto bx = x.paragraph.BulletCells(), by = y.paragraph.BulletCells();
      for (std::size_t k = 0; k < bx.size(); ++k)
        Same(at + " bullet cell " + std::to_string(k), CellText(bx[k]), CellText(by[k]));
    }
    Same("page count", e.GetPageCount(), a.GetPageCount());
    for (int i = 0; i < std::min(e.GetPageCount(), a.GetPageCount()); ++i) {
      CMVPage& x = *e.GetPageAt(i);
      CMVPage& y = *a.GetPageAt(i);
      const std::string at = "page " + std::to_string(i);
      Same(at + " id", x.GetId(), y.GetId());
      Same(at + " name", Utf16ToUtf8(x.GetName()), Utf16ToUtf8(y.GetName()));
      Same(at + " background", x.GetBackgroundPageId(), y.GetBackgroundPageId());
      Same(at + " script", Utf16ToUtf8(x.GetScriptSource()), Utf16ToUtf8(y.GetScriptSource()));
      Container(at, x, y);
    }
  }

 private:
  static std::string Show(const std::string& text) { return "\"" + text + "\""; }
  static std::string Show(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += "\n    " + line;
    return text;
  }
  template <typename T>
  static std::string Show(const T& value) {
    if constexpr (std::is_arithmetic_v<T>) {
      return std::to_string(value);
    } else {
      std::string text = "[";
      for (const auto& v : value) text += std::to_string(v) + " ";
      return text + "]";
    }
  }

  static std::string CellText(CMVProperty* cell) {
    if (cell == nullptr) return "(none)";
    std::string text = Utf16ToUtf8(cell->GetExactText());
    if (cell->HasFormula()) text += " F " + Utf16ToUtf8(cell->GetFormulaText());
    return text;
  }

  // Without making glue cells for an object that has none. A cell the
  // object has not made reads as its default, as a made one holding the
  // default does: both are listed, so that a file need not keep made
  // defaults (a read that finds only defaults makes no block of cells).
  static std::vector<std::string> Dump(CMVSIOwner& owner) {
    std::vector<std::pair<int, std::string>> numbered;
    CMVPlaceObject* placed = owner.AsPlaceObject();
    const bool hadGlue = placed == nullptr || placed->GetConnectCellsIfAny() != nullptr;
    const auto cells = owner.ListCells();
    const CMVConnectCells* connect = placed != nullptr ? placed->GetConnectCellsIfAny() : nullptr;
    const CMVConnectCells* made = hadGlue ? nullptr : connect;
    // Glue cells holding what new ones hold (nothing glued, no route type)
    // say what no glue cells say: a file need not keep them.
    if (made == nullptr && connect != nullptr && Unglued(*connect)) made = connect;
    for (const auto& [cell, number] : cells) {
      if (made != nullptr && (cell == &made->objBegin || cell == &made->objEnd || cell == &made->typeBegin ||
                              cell == &made->typeEnd)) {
        continue;
      }
      int section = 0, row = 0;
      (void)owner.FindNumber(cell, &section, &row);
      std::string line = std::to_string(number) + "[" + std::to_string(section) + "," + std::to_string(row) +
                         "]=" + Utf16ToUtf8(cell->GetExactText());
      if (cell->HasFormula()) line += " F " + Utf16ToUtf8(owner.GetCellFormulaText(*cell));
      numbered.emplace_back(number, line);
    }
    if (made != nullptr && !hadGlue) placed->RemoveGlueRecord(nullptr, true);
    for (int number = 1; number < mv::kNumberLimit; ++number) {
      if (const CMVProperty* unmade = owner.UnmadeCell(number))
        numbered.emplace_back(number, std::to_string(number) + "[0,0]=" + Utf16ToUtf8(unmade->GetExactText()));
    }
    std::stable_sort(numbered.begin(), numbered.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> lines;
    lines.reserve(numbered.size());
    for (auto& [number, line] : numbered) lines.push_back(std::move(line));
    return lines;
  }

  static bool Unglued(const CMVConnectCells& c) {
    for (const CMVProperty* cell : {static_cast<const CMVProperty*>(&c.objBegin), static_cast<const CMVProperty*>(&c.objEnd),
                                    static_cast<const CMVProperty*>(&c.typeBegin), static_cast<const CMVProperty*>(&c.typeEnd)}) {
      if (cell->HasFormula()) return false;
    }
    return c.objBegin.GetLong() == -1 && c.objEnd.GetLong() == -1 && c.typeBegin.GetByte() == 255 &&
           c.typeEnd.GetByte() == 255;
  }

  void Props(const CMVDocProps& e, const CMVDocProps& a) {
    Same("paper kind", e.GetPaperKind(), a.GetPaperKind());
    Same("paper index", e.GetStandardPaperIndex(), a.GetStandardPaperIndex());
    Same("orientation", e.GetOrientation(), a.GetOrientation());
    Same("measure unit", e.GetMeasureUnit(), a.GetMeasureUnit());
    Same("scale kind", e.GetScaleKind(), a.GetScaleKind());
    Same("print placing", int{e.UsePlacing}, int{a.UsePlacing});
    Same("print placement", e.PlacementMethod, a.PlacementMethod);
    Same("print type", e.Type, a.Type);
    Same("print zoom", e.Zoom, a.Zoom);
    Same("print fit", e.FitToPages, a.FitToPages);
    Same("print justification", e.Justification, a.Justification);
    Same("print paper width", e.PaperWidth, a.PaperWidth);
    Same("print paper height", e.PaperHeight, a.PaperHeight);
    Same("print orientation", e.PaperOrientation, a.PaperOrientation);
    Same("print background", int{e.PrintBackgroundSeparately}, int{a.PrintBackgroundSeparately});
    Same("preview mode", e.GetPreviewMode(), a.GetPreviewMode());
    const MVPreviewBitmap* x = e.GetPreviewPicture();
    const MVPreviewBitmap* y = a.GetPreviewPicture();
    Same("preview present", x != nullptr, y != nullptr);
    if (x != nullptr && y != nullptr) Same("preview pixels", x->pixels, y->pixels);
  }

  void Access(const CMVAccessList& e, const CMVAccessList& a) {
    Same("access protection", int{e.GetProtection()}, int{a.GetProtection()});
    Same("access users", e.GetCount(), a.GetCount());
    for (std::size_t i = 0; i < std::min(e.GetCount(), a.GetCount()); ++i) {
      const auto& x = e.GetEntry(i);
      const auto& y = a.GetEntry(i);
      const std::string at = "access user " + std::to_string(i);
      Same(at + " name", Utf16ToUtf8(x.user), Utf16ToUtf8(y.user));
      Same(at + " salt", x.salt == y.salt, true);
      Same(at + " hash", x.hash == y.hash, true);
      Same(at + " iterations", x.iterations, y.iterations);
      Same(at + " length", int{x.passwordLength}, int{y.passwordLength});
    }
  }

  static std::vector<const CMVTextureEntry*> UsedTexturesOf(CMVDocument& document) {
    std::vector<CMVPaint*> paints;
    for (int p = 0; p < document.GetPageCount(); ++p) {
      CMVPage& page = *document.GetPageAt(p);
      for (int i = 0; i < page.GetPaintCount(); ++i) {
        for (CMVPaint* paint : PaintTree(*page.GetPaintAt(i))) paints.push_back(paint);
      }
    }
    return UsedTextures(document, paints);
  }

  void Tables(CMVDocument& e, CMVDocument& a) {
    const CIndexDecoder& x = e.GetIndexDecoder();
    const CIndexDecoder& y = a.GetIndexDecoder();
    Same("font count", x.GetFontCount(), y.GetFontCount());
    for (int i = 0; i < std::min(x.GetFontCount(), y.GetFontCount()); ++i) {
      Same("font " + std::to_string(i), Utf16ToUtf8(x.GetFontFaceName(i)), Utf16ToUtf8(y.GetFontFaceName(i)));
    }
    for (int i = 0; i < kPaletteSize; ++i) {
      Same("palette " + std::to_string(i), x.GetPalette()[i].GetCode(), y.GetPalette()[i].GetCode());
    }
    Same("arrowheads", x.GetArrowList().size(), y.GetArrowList().size());
    // The textures the drawing uses: an entry no cell names (a presentation
    // may bring one) is not saved.
    const std::vector<const CMVTextureEntry*> tx = UsedTexturesOf(e);
    const std::vector<const CMVTextureEntry*> ty = UsedTexturesOf(a);
    Same("texture count", tx.size(), ty.size());
    for (const CMVTextureEntry* entry : tx) {
      const std::int32_t id = entry->GetId();
      const CMVTextureEntry* other = y.FindTexture(id);
      Same("texture " + std::to_string(id) + " present", other != nullptr, true);
      if (other == nullptr) continue;
      Same("texture " + std::to_string(id) + " scale", entry->GetScaleFlag(), other->GetScaleFlag());
      Same("texture " + std::to_string(id) + " size", entry->GetImageSize(), other->GetImageSize());
      Same("texture " + std::to_string(id) + " encoded", entry->GetEncoded(), other->GetEncoded());
      if (entry->GetImageSize() == other->GetImageSize()) {
        Same("texture " + std::to_string(id) + " pixels",
             std::memcmp(entry->GetPixels(), other->GetPixels(), entry->GetImageSize()) == 0, true);
      }
    }
    CMVHyperlinkBook& bx = *e.GetHyperlinkBook();
    CMVHyperlinkBook& by = *a.GetHyperlinkBook();
    Same("link count", bx.GetLinkCount(), by.GetLinkCount());
    for (std::int32_t i = 0; i < std::min(bx.GetLinkCount(), by.GetLinkCount()); ++i) {
      const CMVHyperLink& lx = *bx.GetLinkAt(i);
      const CMVHyperLink& ly = *by.GetLinkAt(i);
      Same("link " + std::to_string(i) + " id", lx.GetId(), ly.GetId());
      Same("link " + std::to_string(i) + " target", lx.IsEqual(ly), true);
      Same("link " + std::to_string(i) + " data", lx.GetDataBlock(), ly.GetDataBlock());
    }
    CMVResourceTable& rx = *e.GetResourceTable();
    CMVResourceTable& ry = *a.GetResourceTable();
    Same("resource count", rx.GetCount(), ry.GetCount());
    for (std::size_t i = 0; i < std::min(rx.GetCount(), ry.GetCount()); ++i) {
      Same("resource " + std::to_string(i) + " index", rx.GetEntry(i)->GetIndex(), ry.GetEntry(i)->GetIndex());
      Same("resource " + std::to_string(i) + " data", rx.GetEntry(i)->Equals(*ry.GetEntry(i)), true);
    }
  }

  void Container(const std::string& where, CMVMasterGroup& e, CMVMasterGroup& a) {
    Same(where + " object count", e.GetPaintCount(), a.GetPaintCount());
    for (int i = 0; i < std::min(e.GetPaintCount(), a.GetPaintCount()); ++i) {
      Paint(where + " object " + std::to_string(i), *e.GetPaintAt(i), *a.GetPaintAt(i));
    }
    Same(where + " guide count", e.GetServiceCount(), a.GetServiceCount());
    for (int i = 0; i < std::min(e.GetServiceCount(), a.GetServiceCount()); ++i) {
      CMVServiceObj* x = e.GetServiceAt(i)->AsServiceObj();
      CMVServiceObj* y = a.GetServiceAt(i)->AsServiceObj();
      const std::string at = where + " guide " + std::to_string(i);
      Same(at + " type", x->GetTypeCode(), y->GetTypeCode());
      Same(at + " id", x->GetObjectIdValue(), y->GetObjectIdValue());
      Same(at + " sub-id", x->GetSubIdValue(), y->GetSubIdValue());
      Cells(at, *x, *y);
    }
  }

  void Paint(const std::string& where, CMVPaint& e, CMVPaint& a) {
    Same(where + " type", e.GetTypeCode(), a.GetTypeCode());
    if (e.GetTypeCode() != a.GetTypeCode()) return;
    Same(where + " id", e.GetObjectIdValue(), a.GetObjectIdValue());
    Same(where + " sub-id", e.GetSubIdValue(), a.GetSubIdValue());
    Same(where + " one-dimensional", e.IsOneDimensional(), a.IsOneDimensional());
    Same(where + " script", Utf16ToUtf8(e.GetScriptSource()), Utf16ToUtf8(a.GetScriptSource()));
    Cells(where, e, a);
    CMVText* tx = e.GetTextBlockIfAny();
    CMVText* ty = a.GetTextBlockIfAny();
    Same(where + " text present", tx != nullptr, ty != nullptr);
    if (tx != nullptr && ty != nullptr) {
      Same(where + " text", Utf16ToUtf8(tx->GetString()), Utf16ToUtf8(ty->GetString()));
      Cells(where + " text", *tx, *ty);
    }
    if (auto* px = dynamic_cast<CMVPicture*>(&e)) {
      auto* py = dynamic_cast<CMVPicture*>(&a);
      const CMVResourceData* dx = px->GetResourceData();
      const CMVResourceData* dy = py->GetResourceData();
      Same(where + " resource present", dx != nullptr, dy != nullptr);
      if (dx != nullptr && dy != nullptr) {
        Same(where + " resource index", dx->GetIndex(), dy->GetIndex());
        Same(where + " resource data", dx->Equals(*dy), true);
      }
    }
    if (CMVOlePaint* ox = e.AsOlePaint()) {
      CMVOlePaint* oy = a.AsOlePaint();
      Same(where + " item present", ox->GetItem() != nullptr, oy->GetItem() != nullptr);
      if (ox->GetItem() != nullptr && oy->GetItem() != nullptr) {
        Same(where + " item class", Utf16ToUtf8(ox->GetItem()->GetClassName()), Utf16ToUtf8(oy->GetItem()->GetClassName()));
        Same(where + " item data", ox->GetItem()->GetData(), oy->GetItem()->GetData());
        Same(where + " item picture", ox->GetItem()->GetPictureBytes(), oy->GetItem()->GetPictureBytes());
      }
    }
    if (CMVMasterGroup* gx = e.AsMasterGroup()) Container(where, *gx, *a.AsMasterGroup());
  }

  std::vector<std::string>& m_out;
};

}  // namespace

std::vector<std::string> CompareDocuments(CMVDocument& expected, CMVDocument& actual) {
  std::vector<std::string> differences;
  Comparer(differences).Document(expected, actual);
  return differences;
}

}  // namespace mv::test
