// The document's page, drawing-scale, print and preview settings as the
// document properties sheet writes them: each setter records the previous
// state under its own command type, so one undo puts the sheet's whole
// change back.
#include <cmath>

#include "core/mv_command.h"
#include "core/undo_manager.h"
#include "core/util/units.h"
#include "model/document/mv_document.h"
#include "model/document/page_visits.h"

namespace {

// What a page-size command puts back.
struct PageSizeRecord final : MVCommandRecord {
  std::int32_t paperKind = 0;
  std::int32_t paperIndex = 0;
  std::u16string customWidth, customHeight;
  std::int32_t orientation = 1;
  double pageWidth = 0, pageHeight = 0;
};

struct ScaleRecord final : MVCommandRecord {
  CMVDocProps::ScaleState state;
  double scaleCell = 1.0;
};

// The previous custom preview picture (none when the document had none).
struct PreviewPictureRecord final : MVCommandRecord {
  std::unique_ptr<MVPreviewBitmap> picture;
};

bool SamePicture(const MVPreviewBitmap* a, const MVPreviewBitmap* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return a->width == b->width && a->height == b->height && a->pixels == b->pixels;
}

bool IsPositive(double length) { return std::isfinite(length) && length > 0; }

template <typename T>
const T* OldValue(const CMVCommand& command) {
  const auto* record = dynamic_cast<const MVValueRecord<T>*>(command.GetSaved());
  return record != nullptr ? &record->old : nullptr;
}

}  // namespace

std::vector<CMVPage*> CMVDocument::PageList() const {
  std::vector<CMVPage*> pages;
  for (const auto& page : m_pages) pages.push_back(page.get());
  mv::CountPageVisits(pages.size());
  return pages;
}

void CMVDocument::UpdatePageSizeCells() {
  const std::vector<CMVPage*> pages = PageList();
  double width = 0, height = 0;
  m_docProps.GetPageSize(width, height, true, &pages);
  // An empty drawing has no extent: the page keeps its size.
  if (!IsPositive(width) || !IsPositive(height)) return;
  m_pageSizeX.SetDouble(width);
  m_pageSizeY.SetDouble(height);
}

void CMVDocument::RecordPageSize(int commandType, CMVUndoManager* undo) {
  if (undo == nullptr) return;
  auto record = std::make_unique<PageSizeRecord>();
  record->paperKind = m_docProps.GetPaperKind();
  record->paperIndex = m_docProps.GetStandardPaperIndex();
  record->customWidth = m_docProps.GetCustomWidthText();
  record->customHeight = m_docProps.GetCustomHeightText();
  record->orientation = m_docProps.GetOrientation();
  record->pageWidth = m_pageSizeX.GetDouble();
  record->pageHeight = m_pageSizeY.GetDouble();
  undo->Add(std::make_unique<CMVCommand>(commandType, static_cast<CMVSIOwner*>(this), std::move(record)));
}

bool CMVDocument::SetStandardPageSize(std::int32_t index, CMVUndoManager* undo) {
  if (index < 0 || index > 9) return false;
  if (m_docProps.GetPaperKind() == CMVDocProps::kPaperStandard && m_docProps.GetStandardPaperIndex() == index)
    return false;
  RecordPageSize(kCmdPageSize, undo);
  m_docProps.SetPaperKind(CMVDocProps::kPaperStandard);
  m_docProps.SetStandardPaperIndex(index);
  UpdatePageSizeCells();
  return true;
}

bool CMVDocument::SetCustomPageSize(std::u16string_view width, std::u16string_view height, CMVUndoManager* undo) {
  const int unit = m_docProps.GetMeasureUnit();
  if (!IsPositive(ParseMeasure(width, unit)) || !IsPositive(ParseMeasure(height, unit))) return false;
  if (m_docProps.GetPaperKind() == CMVDocProps::kPaperCustom && m_docProps.GetCustomWidthText() == width &&
      m_docProps.GetCustomHeightText() == height)
    return false;
  RecordPageSize(kCmdPageSize, undo);
  m_docProps.SetPaperKind(CMVDocProps::kPaperCustom);
  m_docProps.SetCustomSizeTexts(std::u16string(width), std::u16string(height));
  UpdatePageSizeCells();
  return true;
}

bool CMVDocument::UsePrinterPaperSize(CMVUndoManager* undo) {
  RecordPageSize(kCmdPageSize, undo);
  m_docProps.SetPaperKind(CMVDocProps::kPaperPrinter);
  m_docProps.SetOrientation(m_docProps.PaperOrientation);
  UpdatePageSizeCells();
  return true;
}

bool CMVDocument::FitPageToDrawing(CMVUndoManager* undo) {
  RecordPageSize(kCmdPageSize, undo);
  m_docProps.SetPaperKind(CMVDocProps::kPaperDrawing);
  m_docProps.SetOrientation(1);
  UpdatePageSizeCells();
  return true;
}

bool CMVDocument::SetPageOrientation(std::int32_t orientation, CMVUndoManager* undo) {
  orientation = orientation != 0 ? 1 : 0;
  if (m_docProps.GetOrientation() == orientation) return false;
  RecordPageSize(kCmdPageOrientation, undo);
  m_docProps.SetOrientation(orientation);
  UpdatePageSizeCells();
  return true;
}

void CMVDocument::SetPrinterPaperSize(std::int32_t width, std::int32_t height) {
  m_docProps.PaperWidth = width;
  m_docProps.PaperHeight = height;
  if (m_docProps.GetPaperKind() == CMVDocProps::kPaperPrinter) UpdatePageSizeCells();
}

bool CMVDocument::SetMeasureUnit(std::int32_t unit, CMVUndoManager* undo) {
  if (unit < 0 || unit > 11 || unit == m_docProps.GetMeasureUnit()) return false;
  if (undo != nullptr)
    undo->Add(std::make_unique<CMVCommand>(kCmdMeasureUnit, static_cast<CMVSIOwner*>(this),
                                           std::make_unique<MVValueRecord<std::int32_t>>(nullptr, m_docProps.GetMeasureUnit())));
  m_docProps.SetMeasureUnit(unit);
  return true;
}

bool CMVDocument::SetAngleUnit(std::int32_t unit, CMVUndoManager* undo) {
  if (unit != CMVDocProps::kUnitRadians && unit != CMVDocProps::kUnitDegrees) return false;
  if (undo != nullptr)
    undo->Add(std::make_unique<CMVCommand>(kCmdAngleUnit, static_cast<CMVSIOwner*>(this),
                                           std::make_unique<MVValueRecord<std::int32_t>>(nullptr, m_docProps.GetAngleUnit())));
  const bool changed = unit != m_docProps.GetAngleUnit();
  m_docProps.SetAngleUnit(unit);
  return changed;
}

bool CMVDocument::SetPredefinedScale(std::int32_t family, std::int32_t index, CMVUndoManager* undo) {
  CMVDocProps trial = m_docProps;
  if (!trial.SetPredefinedScale(family, index)) return false;
  const CMVDocProps::ScaleState next = trial.GetScaleState();
  if (next == m_docProps.GetScaleState() && m_scale.GetDouble() == next.factor) return false;
  if (undo != nullptr) {
    auto record = std::make_unique<ScaleRecord>();
    record->state = m_docProps.GetScaleState();
    record->scaleCell = m_scale.GetDouble();
    undo->Add(std::make_unique<CMVCommand>(kCmdPredefinedScale, static_cast<CMVSIOwner*>(this), std::move(record)));
  }
  m_docProps.SetScaleState(next);
  m_scale.SetDouble(next.factor);
  return true;
}

bool CMVDocument::SetCustomScale(std::u16string_view pageText, std::u16string_view drawingText, CMVUndoManager* undo) {
  CMVDocProps trial = m_docProps;
  if (!trial.SetCustomScale(std::u16string(pageText), std::u16string(drawingText))) return false;
  const CMVDocProps::ScaleState next = trial.GetScaleState();
  if (next == m_docProps.GetScaleState() && m_scale.GetDouble() == next.factor) return false;
  if (undo != nullptr) {
    auto record = std::make_unique<ScaleRecord>();
    record->state = m_docProps.GetScaleState();
    record->scaleCell = m_scale.GetDouble();
    undo->Add(std::make_unique<CMVCommand>(kCmdCustomScale, static_cast<CMVSIOwner*>(this), std::move(record)));
  }
  m_docProps.SetScaleState(next);
  m_scale.SetDouble(next.factor);
  return true;
}

void CMVDocument::SetSnapSensitivity(std::int16_t pixels, CMVUndoManager* undo) {
  (void)SetShort(&m_snapSensitivity, 119, pixels, undo, kCmdSnapSensitivity);
}

bool CMVDocument::SetShadowOffset(const MVDPoint& offset, CMVUndoManager* undo) {
  const MVDPoint old = CMVMasterDoc::GetShadowOffset();
  if (old.x == offset.x && old.y == offset.y) return false;
  if (undo != nullptr)
    undo->Add(std::make_unique<CMVCommand>(kCmdShadowOffset, static_cast<CMVSIOwner*>(this),
                                           std::make_unique<MVValueRecord<MVDPoint>>(nullptr, old)));
  SetShadowOffsetValues(offset.x, offset.y);
  return true;
}

template <typename T>
bool CMVDocument::SetPrintValue(T& member, T value, int commandType, CMVUndoManager* undo) {
  if (member == value) return false;
  if (undo != nullptr)
    undo->Add(std::make_unique<CMVCommand>(commandType, static_cast<CMVSIOwner*>(this),
                                           std::make_unique<MVValueRecord<T>>(nullptr, member)));
  member = value;
  return true;
}

bool CMVDocument::SetPlacingEnabled(std::uint8_t on, CMVUndoManager* undo) {
  return SetPrintValue(m_docProps.UsePlacing, on, kCmdPlacingEnabled, undo);
}
bool CMVDocument::SetPlacementMethod(std::int32_t method, CMVUndoManager* undo) {
  return SetPrintValue(m_docProps.PlacementMethod, method, kCmdPlacementMethod, undo);
}
bool CMVDocument::SetPrintScaling(std::int32_t mode, CMVUndoManager* undo) {
  return SetPrintValue(m_docProps.Type, mode, kCmdPrintScaling, undo);
}
bool CMVDocument::SetPrintZoom(double percent, CMVUndoManager* undo) {
  return SetPrintValue(m_docProps.Zoom, percent, kCmdPrintZoom, undo);
}
bool CMVDocument::SetFitToPages(std::int32_t pages, CMVUndoManager* undo) {
  return SetPrintValue(m_docProps.FitToPages, pages, kCmdFitToPages, undo);
}
bool CMVDocument::SetSheetOrder(std::int32_t order, CMVUndoManager* undo) {
  return SetPrintValue(m_docProps.Justification, order, kCmdSheetOrder, undo);
}
bool CMVDocument::SetPrinterOrientation(std::int32_t orientation, CMVUndoManager* undo) {
  return SetPrintValue(m_docProps.PaperOrientation, orientation, kCmdPrinterOrientation, undo);
}
bool CMVDocument::SetPrintBackgroundSeparately(std::uint8_t on, CMVUndoManager* undo) {
  return SetPrintValue(m_docProps.PrintBackgroundSeparately, on, kCmdPrintBackground, undo);
}

bool CMVDocument::SetPreviewMode(std::int32_t mode, CMVUndoManager* undo) {
  if (mode < 0 || mode > 2 || mode == m_docProps.GetPreviewMode()) return false;
  if (undo != nullptr)
    undo->Add(std::make_unique<CMVCommand>(kCmdPreviewMode, static_cast<CMVSIOwner*>(this),
                                           std::make_unique<MVValueRecord<std::int32_t>>(nullptr, m_docProps.GetPreviewMode())));
  m_docProps.SetPreviewMode(mode);
  return true;
}

bool CMVDocument::SetPreviewPicture(std::unique_ptr<MVPreviewBitmap> picture, CMVUndoManager* undo) {
  if (SamePicture(picture.get(), m_docProps.GetPreviewPicture())) return false;
  std::unique_ptr<MVPreviewBitmap> old = m_docProps.DetachPreviewPicture();
  if (undo != nullptr) {
    auto record = std::make_unique<PreviewPictureRecord>();
    record->picture = std::move(old);
    undo->Add(std::make_unique<CMVCommand>(kCmdPreviewPicture, static_cast<CMVSIOwner*>(this), std::move(record)));
  }
  m_docProps.SetPreviewPicture(std::move(picture));
  return true;
}

namespace {

bool SetInfoTextWithUndo(CMVDocument& document, CMVRefStringProp& cell, int number, std::u16string_view text,
                         CMVUndoManager* undo) {
  if (cell.GetText() == text) return false;
  return document.SetString(&cell, number, text, undo, CMVCommand::kSetString);
}

}  // namespace

bool CMVDocument::SetTitle(std::u16string_view text, bool recordUndo) {
  if (!recordUndo) return CMVMasterDoc::SetTitle(text);
  return SetInfoTextWithUndo(*this, m_infoTexts[kTitle], 114, text, GetRecordingUndo());
}
bool CMVDocument::SetSubject(std::u16string_view text, bool recordUndo) {
  if (!recordUndo) return CMVMasterDoc::SetSubject(text);
  return SetInfoTextWithUndo(*this, m_infoTexts[kSubject], 115, text, GetRecordingUndo());
}
bool CMVDocument::SetAuthor(std::u16string_view text, bool recordUndo) {
  if (!recordUndo) return CMVMasterDoc::SetAuthor(text);
  return SetInfoTextWithUndo(*this, m_infoTexts[kAuthor], 116, text, GetRecordingUndo());
}
bool CMVDocument::SetCompany(std::u16string_view text, bool recordUndo) {
  if (!recordUndo) return CMVMasterDoc::SetCompany(text);
  return SetInfoTextWithUndo(*this, m_infoTexts[kCompany], 117, text, GetRecordingUndo());
}
bool CMVDocument::SetDescription(std::u16string_view text, bool recordUndo) {
  if (!recordUndo) return CMVMasterDoc::SetDescription(text);
  return SetInfoTextWithUndo(*this, m_infoTexts[kDescription], 118, text, GetRecordingUndo());
}

bool CMVDocument::ApplyPageSettingCommand(CMVCommand& command, CMVUndoManager* undo) {
  if (command.GetTarget() != static_cast<CMVObject*>(static_cast<CMVSIOwner*>(this))) return false;
  const int type = command.GetType();
  switch (type) {
    case kCmdPageOrientation:
    case kCmdPageSize: {
      const auto* record = dynamic_cast<const PageSizeRecord*>(command.GetSaved());
      if (record == nullptr) return false;
      RecordPageSize(type, undo);
      m_docProps.SetPaperKind(record->paperKind);
      m_docProps.SetStandardPaperIndex(record->paperIndex);
      m_docProps.SetCustomSizeTexts(record->customWidth, record->customHeight);
      m_docProps.SetOrientation(record->orientation);
      m_pageSizeX.SetDouble(record->pageWidth);
      m_pageSizeY.SetDouble(record->pageHeight);
      return true;
    }
    case kCmdPredefinedScale:
    case kCmdCustomScale: {
      const auto* record = dynamic_cast<const ScaleRecord*>(command.GetSaved());
      if (record == nullptr) return false;
      if (undo != nullptr) {
        auto inverse = std::make_unique<ScaleRecord>();
        inverse->state = m_docProps.GetScaleState();
        inverse->scaleCell = m_scale.GetDouble();
        undo->Add(std::make_unique<CMVCommand>(type, static_cast<CMVSIOwner*>(this), std::move(inverse)));
      }
      m_docProps.SetScaleState(record->state);
      m_scale.SetDouble(record->scaleCell);
      return true;
    }
    case kCmdMeasureUnit:
      if (const auto* old = OldValue<std::int32_t>(command)) return (void)SetMeasureUnit(*old, undo), true;
      return false;
    case kCmdAngleUnit:
      if (const auto* old = OldValue<std::int32_t>(command)) return (void)SetAngleUnit(*old, undo), true;
      return false;
    case kCmdSnapSensitivity:
      if (const auto* old = OldValue<std::int16_t>(command)) return SetSnapSensitivity(*old, undo), true;
      return false;
    case kCmdShadowOffset:
      if (const auto* old = OldValue<MVDPoint>(command)) return (void)SetShadowOffset(*old, undo), true;
      return false;
    case kCmdPlacingEnabled:
      if (const auto* old = OldValue<std::uint8_t>(command)) return (void)SetPlacingEnabled(*old, undo), true;
      return false;
    case kCmdPlacementMethod:
      if (const auto* old = OldValue<std::int32_t>(command)) return (void)SetPlacementMethod(*old, undo), true;
      return false;
    case kCmdPrintScaling:
      if (const auto* old = OldValue<std::int32_t>(command)) return (void)SetPrintScaling(*old, undo), true;
      return false;
    case kCmdPrintZoom:
      if (const auto* old = OldValue<double>(command)) return (void)SetPrintZoom(*old, undo), true;
      return false;
    case kCmdFitToPages:
      if (const auto* old = OldValue<std::int32_t>(command)) return (void)SetFitToPages(*old, undo), true;
      return false;
    case kCmdSheetOrder:
      if (const auto* old = OldValue<std::int32_t>(command)) return (void)SetSheetOrder(*old, undo), true;
      return false;
    case kCmdPrinterOrientation:
      if (const auto* old = OldValue<std::int32_t>(command)) return (void)SetPrinterOrientation(*old, undo), true;
      return false;
    case kCmdPrintBackground:
      if (const auto* old = OldValue<std::uint8_t>(command)) return (void)SetPrintBackgroundSeparately(*old, undo), true;
      return false;
    case kCmdPreviewMode:
      if (const auto* old = OldValue<std::int32_t>(command)) return (void)SetPreviewMode(*old, undo), true;
      return false;
    case kCmdPreviewPicture: {
      auto* record = dynamic_cast<PreviewPictureRecord*>(command.GetSaved());
      if (record == nullptr) return false;
      // The record gives its picture up: a command is applied once.
      (void)SetPreviewPicture(std::move(record->picture), undo);
      return true;
    }
    default:
      return false;
  }
}
