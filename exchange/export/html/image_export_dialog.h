// The picture export options: which objects, at what size, in which colour
// depth, at what quality and with or without transparency, with a live
// preview of the picture. The export dispatcher asks them before a picture
// export; the result is an ImageExportParams record and a quality.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"

class CMVDocument;
class CMVPage;
class CMVPaint;
class CPreviewControl;

inline constexpr UINT kImageExportTemplateId = 147;

// The record of a picture export.
struct ImageExportParams {
  CMVPage* page = nullptr;
  std::int32_t scope = 2;       // 0 whole page, 1 all objects on the page, 2 selected objects
  std::int32_t sizeMode = 0;    // 0 actual size, 1 the view's zoom, 2 fit to width x height, 3 high quality
  std::int32_t colourType = 0;  // 0 not chosen, 1 black and white, 2 grey, 3 indexed palette, 4 true colour
  std::int32_t width = 200;     // pixels
  std::int32_t height = 200;
  double scale = 1.0;  // the view's zoom for size mode 1
  std::uint8_t showPreview = 1;
  std::uint8_t transparency = 0;
};

// What a picture format can store: the dialog offers only that.
struct ImageFormatTraits {
  int colourDepths = 8;  // CImagePrompt::kDepth* bits
  int hasQuality = 0;
  bool transparency = false;
};

// What the dialog takes of the drawing view the picture is made for.
struct ImagePromptView {
  std::vector<CMVPaint*> selection;  // in selection order
  double zoom = 1.0;
};

class CImagePrompt : public CMVDialog {
 public:
  // Colour-depth bits of a format.
  static constexpr int kDepthBlackWhite = 1, kDepthGrey = 2, kDepthPalette = 4, kDepthTrueColour = 8;

  // `view` (not owned) may be null: no selection, no preview.
  explicit CImagePrompt(CWnd* parent = nullptr, const ImagePromptView* view = nullptr);
  ~CImagePrompt() override;

  // Takes scope, size mode, colour type, size, preview and transparency;
  // nothing for null.
  void SetParams(const ImageExportParams* params);
  // Writes them back (page and scale are the caller's); returns `params`.
  ImageExportParams* GetParams(ImageExportParams* params) const;

  BOOL OnInitDialog() override;
  void OnOK() override;

  // Set by the caller before the dialog runs.
  CMVDocument* m_document = nullptr;
  CMVPage* m_page = nullptr;  // the page previewed
  int m_hasQuality = 0;
  bool m_transparencyPossible = false;
  int m_colourDepths = 0;
  std::int32_t m_formatCode = 0;

  // The dialog's values.
  int m_width = 200, m_height = 200;
  int m_colourType = 0;
  int m_sizeMode = 0;
  int m_scope = 2;
  int m_quality = 75;
  bool m_showPreview = true;
  bool m_transparency = false;

 protected:
  void OnFitToSize();
  void OnFixedSize();
  void OnSizeEditLeft();
  void OnOptionClicked();
  LRESULT OnQualityScroll(WPARAM, LPARAM);
  void OnDestroy();

 private:
  bool ReadControls();
  void UpdatePreview();
  void UpdateTransparency();
  void ShowQualityText();
  void ShowSize();
  void EnableSizeEdits(bool enable);

  const ImagePromptView* m_view;
  std::unique_ptr<CMVButtonControl> m_sizeRadios[4];    // 1067, 1107, 1068, 1108
  std::unique_ptr<CMVButtonControl> m_colourRadios[4];  // 1069, 1084, 1085, 1086
  std::unique_ptr<CMVButtonControl> m_scopeRadios[3];   // 1106, 1105, 1104
  std::unique_ptr<CMVEditControl> m_widthEdit, m_heightEdit;  // 1177, 1178
  std::unique_ptr<CMVSliderControl> m_qualityBar;             // 1110
  std::unique_ptr<CMVStaticTextControl> m_qualityValue, m_qualityLabel;  // 1112, 1115
  std::unique_ptr<CMVButtonControl> m_previewBox, m_transparencyBox;  // 1114, 1116
  std::unique_ptr<CPreviewControl> m_preview;                         // 1113

  DECLARE_MESSAGE_MAP()
};
