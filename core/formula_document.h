// What formula functions that reach beyond one object's cells ask of the
// document: its file name and path, scale and unit, page numbering, the undo
// group an assignment from a formula records into, and whether its scripts
// may run. The document implements it; formula code reaches it from any
// object through CMVSIOwner::GetFormulaDocument.
#pragma once

#include <cstdint>
#include <string>

class CMVSIOwner;
class CMVUndoManager;

class IMVFormulaDocument {
 public:
  virtual ~IMVFormulaDocument() = default;
  // The file-name part of the path, extension kept (empty when never saved).
  virtual std::u16string GetFileNameText() const = 0;
  // The whole path (empty when never saved).
  virtual std::u16string GetFullPathText() const = 0;
  // The page-scale and drawing-scale texts of the drawing scale.
  virtual std::u16string GetPageScaleText() const = 0;
  virtual std::u16string GetDrawingScaleText() const = 0;
  // The measurement unit as an index into the units table.
  virtual std::int32_t GetMeasurementUnit() const = 0;
  // 0-based index of `page` in the page list, -1 when absent.
  virtual std::int32_t GetPageIndexOf(const CMVSIOwner* page) const = 0;
  virtual std::int32_t GetPageCountOf() const = 0;
  // The undo manager while it records a group, else null.
  virtual CMVUndoManager* GetRecordingUndo() = 0;
  // Scripts and script calls from formulas run only in a trusted document
  // while the application allows scripts to run.
  virtual bool MayRunScripts() const = 0;
};
