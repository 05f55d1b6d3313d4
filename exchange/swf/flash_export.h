// The SWF export of a document: every ordinary page becomes a frame of one
// movie (its background page's shapes first), with an optional bar of
// navigation buttons under the page and a slide-show rule; a library batch
// writes one movie per master of a shape library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/geometry.h"

class CFlashFrame;
class CFlashGroup;
class CFlashMovie;
class CFlashObject;
class CFlashPathItem;
class CMVDocument;
class CMVGeometrySection;
class CMVLibrary;
class CMVMasterGroup;
class CMVPage;
class CMVPaint;
class CMVShape;

// Where the settings are kept: integer values of a named registry section.
class IFlashProfile {
 public:
  virtual ~IFlashProfile() = default;
  virtual int GetInt(std::u16string_view section, std::u16string_view entry, int defaultValue) = 0;
  virtual void WriteInt(std::u16string_view section, std::u16string_view entry, int value) = 0;
};

// Read from the profile when made, all three written back when destroyed.
class FlashExportParams {
 public:
  static constexpr std::u16string_view kSection = u"Flash Export Params";
  // Without a profile the defaults hold and nothing is written back.
  explicit FlashExportParams(IFlashProfile* profile = nullptr);
  FlashExportParams(const FlashExportParams&) = delete;
  FlashExportParams& operator=(const FlashExportParams&) = delete;
  virtual ~FlashExportParams();
  void Load();

  bool UseNavigationButtons = false;
  std::int32_t SlideShow = 0;  // 0 none, 1 on mouse click, 2 on timer
  std::int32_t TimeDelay = 5;  // seconds

 private:
  IFlashProfile* m_profile;
};

class CFlashExport {
 public:
  CFlashExport();
  virtual ~CFlashExport();

  // Writes the movie to `path` (UTF-8); false when the file cannot be written.
  bool Export(const std::string& path, CMVDocument& document, const FlashExportParams& settings);
  // One movie per master of the library in "swf_<library file>" under
  // `folder` (empty: the current directory); the masters are placed on
  // `page` (null: the document's first page) one at a time.
  bool ExportLibrary(CMVLibrary& library, CMVDocument& document, const std::string& folder, IFlashProfile* profile,
                     CMVPage* page = nullptr);
  bool ExportMasterMovie(const std::string& path, CMVDocument& document, CMVPaint& shape, IFlashProfile* profile);
  void BuildFrames();

  // Set while a library batch runs: no background frame, no shadows.
  static bool IsLibraryBatch();

  // --- page walk -------------------------------------------------------
  int ExportContainer();
  void BeginGroup(CMVMasterGroup& group);
  void ExportPictureAsShapes(CMVPaint& picture);
  void ExportRasterPicture();
  void ApplyHyperlink(std::int32_t id);
  void ExportText();
  // --- styles ------------------------------------------------------------
  void ApplyStyle(bool shadowPass);
  void ApplyTexture();
  static void MakeGradientBitmap(std::uint32_t* pixels, std::int32_t pattern, std::uint32_t colorA,
                                 std::uint32_t colorB);
  // --- outlines ----------------------------------------------------------
  int ExportGeometry();
  void BuildSectionPath(bool closed);
  void BuildFlattenedPath(bool closed);
  void ExportConnector();
  void ExportSmartConnector();
  void AddArrowHeads(const std::vector<MVDPoint>& line);
  void AddArrowHead(std::int32_t index, bool isBegin, const std::vector<MVDPoint>& line);
  void AddDashPolyline();
  // --- navigation bar --------------------------------------------------
  void AddNavigationBar(int pageNumber);
  void GetFirstLastPages(int& first, int& last) const;
  void GetNeighbourPages(int pageNumber, int& previous, int& next) const;
  bool IsBackgroundPage(int pageNumber) const;

 private:
  void ExportPaints(const std::vector<CMVPaint*>& paints);
  CFlashObject& AddObject(std::unique_ptr<CFlashObject> object);
  std::uint32_t Argb(std::uint32_t colorCode, std::uint8_t transparency) const;
  bool WriteMovie(const std::string& path, double width, double height);

 public:
  const FlashExportParams* m_settings = nullptr;
  double m_navigationHeight = 0;  // document units
  CMVDocument* m_document = nullptr;
  std::unique_ptr<CFlashMovie> m_movie;
  CMVPage* m_sourcePage = nullptr;
  CFlashFrame* m_frame = nullptr;
  CMVMasterGroup* m_sourceGroup = nullptr;
  CFlashGroup* m_targetGroup = nullptr;
  CMVPaint* m_shape = nullptr;
  CFlashObject* m_object = nullptr;
  CMVGeometrySection* m_section = nullptr;
  CFlashPathItem* m_pathItem = nullptr;
};

// 255 - T[t]: the alpha of a transparency in percent.
std::uint8_t AlphaOfTransparency(std::uint8_t transparency);
