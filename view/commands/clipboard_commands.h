// Copy, Cut, Paste (at the window centre or where the context menu opened)
// and Paste in place of the drawing view. Shapes travel in the program's
// own object format; a copy also offers a picture of the shapes and their
// text, so that other programs can take them. Pasted text goes into the
// selected shape's text, or becomes a new text shape; a picture from
// another program becomes a raster picture.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/geometry.h"
#include "view/core/view_extension.h"

class CCmdUI;
class CMVPaint;
class CMVText;
class CMVUndoManager;

// The text of one clipboard format: rich text as its bytes (its runs keep
// their formats), the others decoded.
struct ClipboardText {
  bool rich = false;
  std::vector<std::uint8_t> rtf;
  std::u16string plain;
  bool IsEmpty() const { return rich ? rtf.empty() : plain.empty(); }
  // The whole of `block` becomes this text; false when it cannot.
  bool SetInto(CMVText& block, CMVUndoManager* undo) const;
};

class CClipboardCommands : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  // The clipboard format of the program's own shapes.
  static UINT ObjectFormat();

  // Puts the selected shapes on the clipboard; false when nothing was put.
  bool CopySelection();
  // Pastes at a document point, or where the shapes were copied from
  // without one.
  void PasteAt(std::optional<MVDPoint> point);

  void OnCopy();
  void OnCut();
  void OnPaste();
  void OnPasteContext();
  void OnPasteInPlace();
  void OnUpdateCopy(CCmdUI* ui);
  void OnUpdatePaste(CCmdUI* ui);
  void OnUpdatePasteInPlace(CCmdUI* ui);

  // ---- the pieces Paste Special chooses among ----
  // The program's shapes from the clipboard bytes, selected afterwards.
  void PasteShapes(const std::vector<std::uint8_t>& fragment, std::optional<MVDPoint> point);
  // A new text shape at the point; false when the text could not be set.
  bool PasteTextShape(const ClipboardText& text, const MVDPoint& point);
  // The whole text of the most recently selected shape becomes `text`;
  // false without a selected shape.
  bool PasteTextIntoSelected(const ClipboardText& text);
  // A raster picture of a packed DIB centred on the point; false when the
  // bytes are no picture.
  bool PastePicture(const std::vector<std::uint8_t>& dib, const MVDPoint& point);
  // The document point under the centre of the client area.
  MVDPoint CentrePoint();

 private:
  DECLARE_MESSAGE_MAP()
};

std::unique_ptr<CMVViewExtension> MakeClipboardCommands(CMavelView& view);
