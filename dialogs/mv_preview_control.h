// CMVPreviewControl: a window that draws a few real shapes of the document
// model with the document's palette, fonts and patterns: the sample shape
// of a formatting page, or the page and paper outline of the page setup
// pages. The shapes live on the program-wide scratch preview page; setting
// an attribute on every shape there (ApplyAttributeToPreviewPage) is how a
// page makes its preview follow an edit.
#pragma once

#include <memory>
#include <vector>

#include "core/dc/mv_tool.h"
#include "platform/afx/afx_wnd.h"

class CMVDocument;
class CMVPage;
class CMVPaint;

namespace mv {
// The scratch page the application object keeps for the dialogs' previews
// (not owned here); null before the application made it.
CMVPage* GetPreviewPage();
void SetPreviewPage(CMVPage* page);

// A scratch document with one page that is the preview page while it lives.
class PreviewPageOwner {
 public:
  PreviewPageOwner();
  ~PreviewPageOwner();
  PreviewPageOwner(const PreviewPageOwner&) = delete;
  PreviewPageOwner& operator=(const PreviewPageOwner&) = delete;

 private:
  std::unique_ptr<CMVDocument> m_document;
  std::unique_ptr<CMVPage> m_page;
};
}  // namespace mv

// What ApplyPreviewAttribute sets, with the value each kind points to.
enum PreviewAttributeKind : int {
  kPreviewLineColor = 0,          // MV_COLOR_WA: colour, then transparency
  kPreviewLineWeight = 1,         // std::int32_t
  kPreviewLinePattern = 2,        // std::int32_t
  kPreviewBeginArrow = 3,         // std::int32_t
  kPreviewEndArrow = 4,           // std::int32_t
  kPreviewArrowSize = 5,          // std::int32_t
  kPreviewRounding = 6,           // double
  kPreviewFillPattern = 7,        // std::int32_t
  kPreviewFillPatColor = 8,       // MV_COLOR_WA
  kPreviewFillColor = 9,          // MV_COLOR_WA
  kPreviewShadowPattern = 10,     // std::int32_t
  kPreviewShadowPatColor = 11,    // MV_COLOR_WA
  kPreviewShadowColor = 12,       // MV_COLOR_WA
  kPreviewText = 13,              // std::u16string
  kPreviewCharFormat = 14,        // CharFormatSet
  kPreviewParaFormat = 15,        // CMVParaProps
  kPreviewTextBlockFormat = 16,   // CMVTextBlockProps
};

// Sets one attribute on the shape without undo; kinds outside 0 to 16 do
// nothing.
void ApplyPreviewAttribute(CMVPaint& shape, int kind, const void* value);
// Applies the attribute to every object of the preview page inside one
// formula transaction; 0 when the page holds nothing, else 1.
int ApplyAttributeToPreviewPage(int kind, const void* value);

class CMVPreviewControl : public CWnd {
 public:
  CMVPreviewControl() = default;
  ~CMVPreviewControl() override;

  void SetDocument(CMVDocument* document) { m_document = document; }
  CMVDocument* GetDocument() const { return m_document; }
  void SetFrame(bool frame) { m_frame = frame; }
  // The owner sets zoom and origin.
  CMVTool& GetMapper() { return m_mapper; }

  // Appends an object of the preview page; it is shown until
  // RemoveAllObjects, which deletes it.
  void AddObject(CMVPaint* object) { m_objects.push_back(object); }
  const std::vector<CMVPaint*>& GetObjects() const { return m_objects; }
  // Takes every object off the preview page, releases and deletes it.
  void RemoveAllObjects();

  // Draws into the window's own device context.
  void Paint();
  // The objects in list order through the mapper, with the document's
  // drawing scale held at 1 meanwhile (the preview is drawn unscaled).
  void DrawObjects();

 protected:
  void OnPaint();

  CMVDocument* m_document = nullptr;  // not owned; null draws nothing
  CMVTool m_mapper;
  std::vector<CMVPaint*> m_objects;  // on the preview page, deleted by RemoveAllObjects
  bool m_frame = false;

  DECLARE_MESSAGE_MAP()
};
