// CPptMavImport: a presentation read into a document: one page per slide,
// the masters as background pages after them, shapes, groups, glued
// connectors, text with the master text styles, pictures, texture fills
// and hyperlinks. Notes, the notes master and the handout master are not
// imported.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/hyperlink_book.h"
#include "exchange/powerpoint/escher_properties.h"
#include "exchange/powerpoint/ppt_reader.h"

class CMVDocument;
class CMVLibrary;
class CMVProgressInterface;
class CMVMasterGroup;
class CMVPage;
class CMVPaint;
class CMVText;
class CMVParaProps;

class CPptMavImport : public CPPTImporter, public IPptPropertyHost {
 public:
  CPptMavImport(std::string path, CMVDocument& document);
  ~CPptMavImport() override;

  // IPptPropertyHost
  std::uint32_t ResolveColor(std::uint32_t value) override { return CPPTImporter::ResolveColor(value); }
  std::int64_t GetBlipOffset(std::int32_t blipIndex) override;
  StorageStreamAccessor* GetPicturesAccessor() override { return m_pictures.IsOpen() ? &m_pictures : nullptr; }
  void AddPostProcess(const PptTextMargins& margins) override { m_postProcess.push_back(margins); }

  // Where the import shows how far it has come: one step for opening, one
  // per slide or master read. May be null; not owned.
  void SetProgress(CMVProgressInterface* progress) { m_progress = progress; }

  // What the import met that the user should know of (the shape library
  // missing); empty when nothing.
  const std::string& GetWarnings() const { return m_warnings; }

  // Layers the import puts shapes on.
  std::int32_t GetMasterObjectsLayer() const { return m_masterObjectsLayer; }
  std::int32_t GetBackgroundLayer() const { return m_backgroundLayer; }
  std::int32_t GetPlaceholderLayer() const { return m_placeholderLayer; }

 protected:
  bool Open() override;
  bool Finish() override;
  bool OpenStorage() override;
  void OnSlideHeadersFooters(std::uint64_t end) override;
  void ImportSlides() override;
  void OnBlipEntry(const std::array<std::uint8_t, 36>& fbse) override { m_pictureList.push_back(fbse); }
  void OnDocumentAtom(const PptDocumentAtom& atom) override;
  void OnFontEntity(const std::array<std::uint8_t, 68>& atom) override;

 private:
  // Where the shapes of a drawing go; a group shape changes it for the
  // shapes after it in its group container.
  struct Placement {
    CMVMasterGroup* container = nullptr;
    double originX = 0, originY = 0;
    double scaleX = 1, scaleY = 1;
    std::int32_t groupLeft = 0, groupTop = 0, groupRight = 0, groupBottom = 0;
  };
  struct Frame {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  };
  struct HeadersFooters {
    std::uint16_t formatId = 0, flags = 0;
    std::array<std::u16string, 4> strings;  // date, slide number, footer, header
  };
  struct MasterPlaceholder {
    CMVPaint* shape = nullptr;
    std::uint32_t masterId = 0;
    std::int32_t metaPosition = -1;
    std::uint8_t placementId = 0;
  };
  struct MasterShape {
    std::uint32_t offset = 0, end = 0;
    bool background = false;
  };
  struct ParagraphEntry {
    std::uint16_t level = 0;
    std::int32_t paragraph = 0;  // index into the text's paragraphs
    bool ownIndents = false;     // its run gave margins, which the ruler does not override
  };
  struct Blip {
    std::string path;  // temporary file holding the picture
    bool picture = false;
  };

  void ImportMasters();
  void ImportSlide(std::uint64_t end, CMVPage& page);
  void ReadDrawing(std::uint64_t end, CMVPage& page);
  void ReadDgContainer(std::uint64_t end, CMVPage& page);
  void ReadSolverContainer(std::uint64_t end);
  void ImportBackground(std::uint64_t end, CMVPage& page);
  void ImportMasterShapes(CMVPage& page);
  void ReadHeadersFooters(std::uint64_t end, HeadersFooters& out);
  void PlaceHeadersFooters(const HeadersFooters& headers, CMVPage& page);
  void ReadGroupContainer(std::uint64_t end, Placement& placement, bool createGroups, int depth);
  void ImportShape(std::uint64_t end, Placement& placement, bool createGroups, int depth);
  CMVPaint* CreateLibraryShape(std::uint32_t type, CMVMasterGroup& container, const Frame& frame);
  CMVPaint* AddDrawnShape(CMVMasterGroup& container, const Frame& frame);
  std::uint8_t ReadPlaceholderAtom(std::uint64_t end);

  // Text
  void ImportTextbox(std::uint64_t end, CMVPaint& shape, std::int32_t& meta, std::vector<ParagraphEntry>* list,
                     int depth);
  CMVText& TextOf(CMVPaint& shape);
  void FitTextToShape(CMVPaint& shape);
  int SetTextFromAtom(CMVText& text, std::u16string chars);
  void ReadStyleTextProps(CMVText& text, std::uint32_t length, int paragraphCount, std::int32_t charCount,
                          std::int32_t textType, std::vector<ParagraphEntry>& list);
  void ApplyMasterTextStyle(CMVText& text, std::int32_t textType, int level, std::int32_t first, std::int32_t last);
  // A bullet as a master level or a paragraph run gives it: each part only
  // when given; a font, colour or size switched off follows the text.
  struct BulletFields {
    std::optional<bool> on;
    std::optional<std::uint16_t> character;
    std::optional<std::optional<std::uint16_t>> font;    // font list index
    std::optional<std::optional<std::uint32_t>> color;   // colour value to resolve
    std::optional<std::optional<std::int16_t>> size;     // per cent, or negative points
  };
  void ApplyBullet(CMVText& text, CMVParaProps& paragraph, std::int32_t first, const BulletFields& bullet);
  // Spacing as a master level or a paragraph run gives it: line spacing in
  // per cent (above 0) or master units (below), space before and after in
  // per cent of a line (above 0) or master units (below).
  struct ParaSpacing {
    std::int16_t line = 100, before = 0, after = 0;
  };
  // Sets the spacing of the paragraph over [first, last); per cent of a line
  // are taken of the range's largest characters.
  static void ApplySpacing(CMVText& text, CMVParaProps& paragraph, std::int32_t first, std::int32_t last,
                           const ParaSpacing& spacing);
  static ParaSpacing MasterSpacing(const PptParaLevel& level);
  // The master's paragraph level of a text type; null before the master's
  // styles were read or out of range.
  const PptParaLevel* MasterParaLevel(std::int32_t textType, int level) const;
  // Bullets of symbol fonts become the characters they picture, in the
  // text's font.
  void MapSymbolBullets(CMVText& text);
  // Reads the ruler's level margins and its default tab size (master units).
  void ApplyRuler(std::uint32_t length, std::array<std::optional<std::pair<std::int32_t, std::int32_t>>, 5>& ruler,
                  std::optional<std::uint16_t>& defaultTab);

  // Pictures and hyperlinks
  std::optional<Blip> ExtractBlip(std::int32_t index);
  CMVPaint* ImportPicture(std::int32_t blipIndex, const Frame& frame, CMVMasterGroup& container);
  bool ApplyPictureFill(CMVPaint& shape, std::int32_t blipIndex);
  void ReadClientData(std::uint64_t end, CMVPaint& shape);
  void ReadInteractiveInfo(std::uint64_t end, CMVPaint* shape);
  void ApplyInteractiveInfo(const std::array<std::uint8_t, 16>& atom, CMVPaint* shape, const std::u16string& text);
  std::int32_t AddLink(const CMVHyperLink& link);
  void RunPostProcess();
  // fFitShapeToText: the shape takes the height its text needs at its width.
  void FitShapeToText(CMVPaint& shape, CMVText& text);

  CMVDocument& m_doc;
  EscherPropertyReader m_properties;
  PptSlideAtom m_slideAtom;
  bool m_importingMasters = false;
  std::int32_t m_masterObjectsLayer = 1, m_placeholderLayer = 3, m_backgroundLayer = 2;
  const PptSlideEntry* m_currentEntry = nullptr;
  HeadersFooters m_masterHeaders;
  std::vector<int> m_fontList;
  std::map<int, std::u16string> m_symbolFonts;  // font table index -> face, of the symbol character set
  std::map<std::uint32_t, CMVPage*> m_masterPages;
  std::multimap<std::uint32_t, MasterPlaceholder> m_masterPlaceholders;  // by spid
  std::multimap<std::uint32_t, MasterShape> m_masterShapes;              // by master slide id
  std::vector<std::array<std::uint8_t, 36>> m_pictureList;
  std::map<std::uint32_t, CMVPaint*> m_shapeMap;
  std::vector<PptTextMargins> m_postProcess;
  std::size_t m_shapeCount = 0;
  bool m_batchOpen = false;
  std::unique_ptr<CMVHyperLink> m_lastLink;  // the action read for a text range
  CMVLibrary* m_shapeLibrary = nullptr;       // the preset shapes' masters; not owned
  CMVProgressInterface* m_progress = nullptr;  // not owned; null when nobody watches
  std::string m_warnings;
};
