// The drawing's masters as a shape library: one library master per Master,
// holding a copy of the master's drawing, its name, prompt and icon. The
// shapes themselves are read on the reader's scratch page (instances copy
// them from there); embedded objects among them are parked there for their
// instances and stay out of the library.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/dc/offscreen.h"
#include "exchange/visio/visio_base64.h"
#include "exchange/visio/visio_parse.h"
#include "exchange/visio/visio_serializer.h"
#include "fileformat/xml/new_xml_arch.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/document/mv_page.h"
#include "model/pictures/ole_paint.h"
#include "model/pictures/raster_lib_calls.h"
#include "model/shapes/paint.h"
#include "platform/gdi/gdi.h"

namespace {

constexpr int kMasterIconSize = 32;
// Transparent icon pixels take this colour when no background is at hand.
constexpr std::uint8_t kIconBackgroundGrey = 192;

// A library master's drawing as the icon renderer draws it.
class MasterIconSource final : public mv::OffscreenObject {
 public:
  explicit MasterIconSource(CMVPaint& paint) : m_paint(paint) {}
  MVDRect GetDocBounds() const override { return m_paint.GetExtentBoundsIn(nullptr); }
  void Draw(CMVTool& tool) override { static_cast<void>(m_paint.PaintText(tool, 0)); }

 private:
  CMVPaint& m_paint;
};

// `drawing` (the master's shapes where they were read, bounds and tables
// at hand) rendered into the master's 32 x 32 icon; false when nothing could
// be drawn.
bool MakeIcon(CMVMasterObject& master, CMVPaint& drawing, CIndexDecoder& tables) {
  MasterIconSource source(drawing);
  std::vector<mv::OffscreenObject*> drawn{&source};
  void* bits = nullptr;
  HBITMAP icon = RenderObjectsToBitmap(drawn, &bits, &tables, 1.0);
  if (!icon) return false;
  const bool set = bits && master.SetIconBits(static_cast<const std::uint8_t*>(bits), kMasterIconSize,
                                              kMasterIconSize, kMasterIconSize * 4);
  ::DeleteObject(icon);
  return set;
}

bool IsEmbeddedObject(const CMVPaint& paint) { return dynamic_cast<const CMVOlePaint*>(&paint) != nullptr; }

bool HoldsEmbeddedObject(CMVPaint& paint) {
  CMVGroup* group = paint.AsGroup();
  if (!group) return false;
  for (int i = 0; i < group->GetPaintCount(); ++i)
    if (IsEmbeddedObject(*group->GetPaintAt(i)) || HoldsEmbeddedObject(*group->GetPaintAt(i))) return true;
  return false;
}

void RemoveEmbeddedObjects(CMVDocument& doc, CMVGroup& group) {
  for (CMVPaint* member : group.GetMembers()) {
    if (IsEmbeddedObject(*member)) static_cast<void>(doc.RemoveObjectFrom(*member, group, nullptr));
    else if (CMVGroup* inner = member->AsGroup()) RemoveEmbeddedObjects(doc, *inner);
  }
}

}  // namespace

bool CVisioXmlSerializer::OpenMasterLibrary() {
  CMVDocument* doc = GetDocument();
  if (!doc) return false;
  CMVLibrary* library = BeginLibrary();
  if (!library) {
    // No application keeps libraries (tools, tests): the reader keeps the
    // one it makes and hands it to its caller.
    m_ownLibrary = std::make_unique<CMVLibrary>(true);
    library = m_ownLibrary.get();
    SetLibrary(library);
  }
  // Masters' colours are indices into the drawing's palette.
  library->GetIndexDecoder().Palette() = doc->GetIndexDecoder().Palette();
  return true;
}

CMVMasterObject* CVisioXmlSerializer::GetOrCreateMaster(std::int32_t id) {
  CMVLibrary* library = GetLibrary();
  if (!library) return nullptr;
  if (CMVMasterObject* found = library->FindMasterById(id)) return found;
  auto master = std::make_unique<CMVMasterObject>(library);
  master->SetId(id);
  return &library->InsertMaster(std::move(master));
}

bool CVisioXmlSerializer::BeginLibraryMaster(int visioId) {
  CMVMasterObject* master = visioId < 0x7FFFFFFF ? GetOrCreateMaster(visioId + 1) : nullptr;
  if (!master) {
    ReportError(CNewXmlArch::kErrCreateObject);
    return false;
  }
  SetMaster(master);
  return true;
}

void CVisioXmlSerializer::FinishLibraryMaster(CMVPaint* drawing) {
  CMVMasterObject* master = GetCurrentMasterObject();
  CMVLibrary* library = GetLibrary();
  if (!master || !library) return;
  if (drawing && IsEmbeddedObject(*drawing)) {
    // An embedded object needs a document to live in: it stays parked on
    // the scratch page, where its instances copy it from.
    m_parked.push_back(drawing);
  } else if (drawing && !master->GetShape()) {
    // A library master has no document to keep an embedded object's data
    // in: it gets the drawing without them (instances still copy them from
    // the scratch page).
    CMVPaint* trimmed = HoldsEmbeddedObject(*drawing) ? CopyOnScratchPage(*drawing) : nullptr;
    if (trimmed) RemoveEmbeddedObjects(*m_masterDoc, *trimmed->AsGroup());
    if (std::unique_ptr<CMVPaint> copy = (trimmed ? trimmed : drawing)->CopyIntoMaster(*master)) {
      // A copy read from its stored form has no bounds yet.
      copy->RebuildGeometryCaches();
      copy->RecalcBounds();
      master->SetShape(std::move(copy));
    }
    if (trimmed) static_cast<void>(m_masterDoc->RemoveObjectFrom(*trimmed, *m_scratch, nullptr));
  }
  if (!master->GetShape()) {
    static_cast<void>(library->RemoveMaster(master));
    ClearMaster();
    ForgetMasterIcon();
    return;
  }
  const std::u16string* name = Attribute("Master", "Name");
  if (!name) name = Attribute("Master", "NameU");
  if (name) master->SetName(*name);
  if (const std::u16string* prompt = Attribute("Master", "Prompt")) master->SetPrompt(*prompt);
  const bool iconUpdate = ParseBoolText(Attribute("Master", "IconUpdate"), false);
  if ((iconUpdate || !ImportMasterIcon(*master)) && drawing && m_masterDoc)
    static_cast<void>(MakeIcon(*master, *drawing, m_masterDoc->GetIndexDecoder()));
  ForgetMasterIcon();
}

CMVPaint* CVisioXmlSerializer::CopyOnScratchPage(CMVPaint& object) {
  return m_scratch ? CopyInto(object, *m_scratch) : nullptr;
}

void CVisioXmlSerializer::ForgetMasterIcon() {
  // The element's cell would otherwise serve the next master without one.
  if (m_archive) m_archive->SkipElement("Icon");
}

bool CVisioXmlSerializer::ImportMasterIcon(CMVMasterObject& master) {
  const std::u16string* text = CellText("Icon");
  std::vector<std::uint8_t> bytes = text ? mv::visio::DecodeBase64Text(*text) : std::vector<std::uint8_t>{};
  if (bytes.empty()) return false;
  std::unique_ptr<mv::BitmapRecord> image = mv::ReadRasterImageFromMemory(bytes, "ico");
  if (!image || image->Width() <= 0 || image->Height() <= 0) return false;
  // Transparent pixels show the background the library draws icons on.
  std::uint8_t* pixels = image->Pixels();
  for (std::int32_t y = 0; y < image->Height(); ++y) {
    std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * image->Stride();
    for (std::int32_t x = 0; x < image->Width(); ++x) {
      std::uint8_t* pixel = row + static_cast<std::ptrdiff_t>(x) * 4;
      if (pixel[3] == 0) pixel[0] = pixel[1] = pixel[2] = kIconBackgroundGrey;
    }
  }
  return master.SetIconBits(pixels, image->Width(), image->Height(), image->Stride()) && master.HasIcon();
}

void CVisioXmlSerializer::EndMasters() {
  // Without an application the reader keeps its library, empty or not.
  if (!m_ownLibrary) CMVXmlSerializer::EndMasters();
}

bool CVisioXmlSerializer::SameNesting(CMVPaint& member, CMVMasterGroup& container) {
  // The instance is a copy of the master's drawing: a member sits at the
  // master's nesting when the file names it inside the copy of its group.
  CMVPaintOwner* owner = member.GetOwner();
  return owner && owner->AsMasterGroup() == &container;
}

void CVisioXmlSerializer::DeleteParkedObjects() {
  for (CMVPaint* parked : m_parked) {
    CMVMasterGroup* owner = parked->GetOwner() ? parked->GetOwner()->AsMasterGroup() : nullptr;
    if (owner && m_masterDoc) static_cast<void>(m_masterDoc->RemoveObjectFrom(*parked, *owner, nullptr));
  }
  m_parked.clear();
}

std::unique_ptr<CMVLibrary> CVisioXmlSerializer::TakeOwnLibrary() {
  if (GetLibrary() == m_ownLibrary.get()) SetLibrary(nullptr);
  return std::move(m_ownLibrary);
}
