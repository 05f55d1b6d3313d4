// PPTWriter: a document written as a presentation of the 97-2003 binary
// format: one slide per page, one main master, the document records with
// their persist directory, the drawing records of every slide, pictures in
// the pictures stream and the hyperlinks in the document summary.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "exchange/powerpoint/escher_writer.h"
#include "exchange/powerpoint/master_text_style_sheet.h"
#include "exchange/powerpoint/memory_stream.h"
#include "exchange/powerpoint/storage_stream.h"

class CMVDocument;
class CMVGroup;
class CMVHyperLink;
class CMVMasterGroup;
class CMVPage;
class CMVPaint;
class CMVParaProps;
class CMVText;
class MV_COLOR_STORAGE;
class IStorage;
class IStream;

struct PptHyperlinkRecord {
  std::u16string target;
  std::int32_t kind = 0;  // low byte 1 a slide, 2 an address; a slide's index above it
};

class PPTWriter {
 public:
  // Object kinds as the writer dispatches on them.
  enum Kind : int {
    kNotExported = 0,
    kDrawnShape = 1,
    kGroup = 2,
    kConnector = 3,
    kSmartConnector = 4,
    kVectorPicture = 5,
    kRasterPicture = 6,
    kMetafilePicture = 7,
    kPictPicture = 8,
    kOleObject = 9,
  };
  static int ObjectKind(CMVPaint& object);

  PPTWriter();
  ~PPTWriter();
  PPTWriter(const PPTWriter&) = delete;
  PPTWriter& operator=(const PPTWriter&) = delete;

  // False when the file cannot be made or a page is missing; the reason is
  // in LastError().
  bool Export(CMVDocument* document, const std::u16string& path);
  const std::string& LastError() const { return m_error; }

  // The two record layers of one shape, public for their tests.
  static std::uint16_t ClassifyShapeType(CMVPaint& object);
  static bool IsPlainTextFrame(CMVPaint& object);

 private:
  struct Extent {
    double cx = 0, cy = 0, w = 0, h = 0;  // master units
  };
  struct Anchors {
    double left = 0, top = 0, right = 0, bottom = 0;  // the unrotated frame
    EscherRect anchor, plain;
  };

  bool Prepare();
  bool CreateStorage();
  void CloseStorage();
  bool WriteAll();
  void WriteCurrentUser();
  void WriteDocument();
  void WriteMainMaster();
  void WriteBackgroundShape(bool master);
  void WriteColorScheme(std::uint16_t instance, const std::uint32_t (&colours)[8]);
  bool InsertDocumentLists();
  std::uint32_t WriteEnvironment(bool measure);
  std::uint32_t WriteMasterList(bool measure);
  std::uint32_t WriteDocInfoList(bool measure);
  void WriteViewInfo(int view);
  void WritePersistDirectory();
  void WriteDocumentSummary();
  std::vector<std::uint8_t> HyperlinkBlob() const;

  // Slides and shapes
  bool WriteSlide(int index);
  void WriteBackgroundPage(CMVPage& page);
  void WriteShapes(EscherSolverContainer& rules, CMVMasterGroup& container);
  void WriteObject(EscherSolverContainer& rules, CMVPaint& object);
  // `standsFor` names the object a converted group is written for (its
  // connections go to the group's shape); 0 for the group itself.
  void WriteGroup(EscherSolverContainer& rules, CMVPaint& group, std::uint32_t standsFor = 0);
  // A group made only to be written: its cells and its members' were linked
  // into the document's formula graph as they were built, and leave it when
  // the group goes, so that no later recalculation reaches them.
  struct PassingGroupDeleter {
    void operator()(CMVGroup* group) const;
  };
  using PassingGroup = std::unique_ptr<CMVGroup, PassingGroupDeleter>;
  // Vector and PICT pictures as a group of ordinary shapes framed like the
  // picture, in the picture's owner but not joining it; null when the
  // picture holds nothing that converts.
  static PassingGroup ConvertToNativeGroup(CMVPaint& object);
  void WriteDrawnShape(EscherSolverContainer& rules, CMVPaint& object, int kind);
  void WriteConnector(EscherSolverContainer& rules, CMVPaint& object, int kind);
  void WriteTextBox(EscherSolverContainer& rules, CMVPaint& object);
  void WriteShapeProperties(CMVPaint& object, int kind, const Anchors& anchors, bool primitive, bool full);
  Extent ComputeExtent(CMVPaint& object) const;
  Anchors ComputeAnchor(CMVPaint& object, const Extent& extent) const;
  std::uint32_t OpenShapeGroup(CMVPaint& object, const Anchors& anchors, std::int32_t rotation, EscherRect& shapeAnchor);

  // Text and hyperlinks
  static CMVText* ShownText(CMVPaint& object);
  void WriteShapeText(CMVText& text);
  void WriteTextStyleRuns(CMVText& text);
  void WriteTextRuler(CMVText& text);
  void WriteTextHyperlinks(CMVText& text);
  void WriteShapeHyperlink(CMVPaint& object);
  std::vector<std::uint8_t> BuildInteractiveInfo(const CMVHyperLink& link);
  // The link's action and type, and its id in the list (0 for none).
  void RecordLink(const CMVHyperLink& link, bool programAsAddress, std::uint8_t& action, std::uint8_t& type,
                  std::uint32_t& id, std::u16string& program);
  // A paragraph run's bullet: the mask bits it adds and its fields.
  struct ParaBullet {
    std::uint32_t mask = 0;
    std::uint16_t flags = 0, character = 0, font = 0;
    std::int16_t size = 100;
    std::uint32_t color = 0;
  };
  ParaBullet BulletFieldsOf(const CMVParaProps& paragraph, const MV_COLOR_STORAGE* palette);
  std::uint16_t FontIndex(std::int32_t fontNumber);
  void PatchLength(std::uint32_t lengthAt);

  // Properties (line, fill, shadow, geometry, pictures)
  void WriteStyleProperties(CMVPaint& object, EscherPropertyTable& table);
  void WriteFillProperties(CMVPaint& object, EscherPropertyTable& table);
  void WriteLineProperties(CMVPaint& object, EscherPropertyTable& table);
  void WriteShadowProperties(CMVPaint& object, EscherPropertyTable& table);
  void WriteShapeGeometry(CMVPaint& object, const Anchors& anchors, EscherPropertyTable& table);
  bool AddPictureBlip(CMVPaint& object, EscherPropertyTable& table);

  std::u16string m_path;
  std::string m_error;
  std::vector<std::int32_t> m_fonts;  // document font numbers; the position is the file's font index
  CMVDocument* m_document = nullptr;  // not owned
  MasterTextStyleSheet m_textStyles{125};
  IStorage* m_storage = nullptr;
  IStream* m_documentStream = nullptr;
  IStream* m_picturesStream = nullptr;
  IStream* m_currentUserStream = nullptr;
  IStream* m_summaryStream = nullptr;
  StorageStreamAccessor m_out, m_pictures, m_currentUser, m_summary;
  std::unique_ptr<PptEscherEx> m_escher;
  SvMemoryStream m_externalObjects{512, 64};
  std::int32_t m_pageCount = 0;
  std::uint32_t m_nextTextId = 0x7A2F64;
  std::vector<PptHyperlinkRecord> m_hyperlinks;
  // The picture of each background page rendered so far, by page id: the
  // slides sharing a master share its picture.
  std::map<std::int32_t, std::uint32_t> m_backgroundPictures;
  double m_scale = 1.0;
};
