#include "fileformat/nativexml/collaboration_xml.h"

#include <cstring>

#include "fileformat/xml/new_xml_arch.h"
#include "model/connectors/connector.h"
#include "model/connectors/layout_node.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"

namespace {

constexpr double kItemWidth = 400;
constexpr double kItemHeight = 150;

// Registers the root and, unless `rootOnly`, the nested items; handlers
// reach the serializer bound to the table.
bool RegisterCollaborationTags(CTagTable& table, const char* item, bool rootOnly) {
  const auto reader = [t = &table]() { return dynamic_cast<CCollaborationXMLSerializer*>(t->GetSerializer()); };
  const CTagDelegate root(
      [reader](const char* element) {
        if (CCollaborationXMLSerializer* r = reader()) r->OnRoot(element);
      },
      nullptr);
  bool ok = table.RegisterTag(CCollaborationXMLSerializer::kRoot, nullptr, &root, CTagItem::kKeepAttributes);
  if (rootOnly) return ok;
  const CTagDelegate items(
      [reader](const char* element) {
        if (CCollaborationXMLSerializer* r = reader()) r->OnItemStart(element);
      },
      [reader](const char* element) {
        if (CCollaborationXMLSerializer* r = reader()) r->OnItemEnd(element);
      });
  ok = table.RegisterTag(item, CCollaborationXMLSerializer::kRoot, &items, CTagItem::kKeepAttributes) && ok;
  return table.RegisterTag(item, item, &items, CTagItem::kKeepAttributes) && ok;
}

}  // namespace

CCollaborationXMLSerializer::CCollaborationXMLSerializer() = default;
CCollaborationXMLSerializer::~CCollaborationXMLSerializer() = default;

bool CCollaborationXMLSerializer::Read(CNewXmlArch& archive, CMVDocument* document, CTagTable* table,
                                       CMVProgressInterface* progress, CMVPage* page) {
  if (document == nullptr || table == nullptr) return false;
  if (page == nullptr) page = document->GetPageCount() > 0 ? document->GetPageAt(0) : &document->AddPage(u"Page-1");
  m_archive = &archive;
  m_table = table;
  m_page = page;
  m_root = std::make_unique<CMVLayoutNode>();
  m_open.clear();
  m_items = 0;
  m_accepted = false;
  m_checking = false;
  document->BeginChange(false);
  const bool read = Import(archive, document, table, nullptr, progress);
  (void)document->EndChange(false);
  m_archive = nullptr;
  m_table = nullptr;
  return read && m_accepted;
}

bool CCollaborationXMLSerializer::ReadArchive(CNewXmlArch& archive, CTagTable& checkTable) {
  m_archive = &archive;
  m_table = &checkTable;
  m_accepted = false;
  m_checking = true;
  const bool parsed = CXmlSerializer::Read(archive, checkTable, nullptr);
  m_checking = false;
  m_archive = nullptr;
  m_table = nullptr;
  return parsed && m_accepted;
}

void CCollaborationXMLSerializer::OnRoot(const char* element) {
  const CNewParamCell* cell = m_archive ? m_archive->GetElementCell(element) : nullptr;
  const std::u16string* sender = cell ? cell->FindAttribute("Sender") : nullptr;
  m_accepted = sender != nullptr && mv::Utf16ToUtf8(*sender) == SenderName();
  if (m_accepted) return;
  // Data of the other kind or sender: nothing of it is read.
  if (!m_checking) m_archive->Error(std::string("The data is not ") + SenderName() + " collaboration XML.");
  m_archive->Terminate();
}

void CCollaborationXMLSerializer::OnItemStart(const char* element) {
  if (!m_accepted || m_checking) return;
  if (m_open.size() >= static_cast<std::size_t>(kMaxDepth)) {
    m_archive->Warning("Items nested too deep are ignored.");
    m_archive->SkipElement(element);
    return;
  }
  CMVDocument& document = *GetDocument();
  const CNewParamCell* cell = m_archive->GetElementCell(element);
  const std::u16string* text = cell ? cell->FindAttribute(TextAttribute()) : nullptr;
  // Items start at the origin; the layout moves them.
  const auto id = static_cast<std::uint32_t>(document.NewObjectId());
  auto made = CMVShape::CreateInRect(m_page, id, -kItemWidth / 2, -kItemHeight / 2, kItemWidth, kItemHeight);
  auto& shape = static_cast<CMVShape&>(document.AddObject(std::move(made), *m_page, -1, document.GetRecordingUndo()));
  if (text != nullptr && !text->empty()) {
    auto block = CMVText::CreateForPaint(shape);
    block->SetTextString(text->data(), static_cast<std::int32_t>(text->size()));
    block->NormaliseFormatCounts(nullptr);
    shape.SetTextBlock(std::move(block));
  }
  CMVLayoutNode* parent = m_open.empty() ? m_root.get() : m_open.back();
  if (CMVPlaceObject* from = parent->GetShape()) {
    const auto lineId = static_cast<std::uint32_t>(document.NewObjectId());
    (void)document.AddObject(CMVConnector::CreateBetween(m_page, lineId, from, &shape), *m_page, -1,
                            document.GetRecordingUndo());
  }
  m_open.push_back(parent->AddChild(&shape));
  ++m_items;
}

void CCollaborationXMLSerializer::OnItemEnd(const char*) {
  if (!m_open.empty()) m_open.pop_back();
}

bool CWBSTags::RegisterTags() { return RegisterCollaborationTags(*this, "Task", false); }
bool CFlowChartTags::RegisterTags() { return RegisterCollaborationTags(*this, "Topic", false); }
bool CWBSTags_CheckClipboard::RegisterTags() { return RegisterCollaborationTags(*this, "Task", true); }
bool CFlowChartTags_CheckClipboard::RegisterTags() { return RegisterCollaborationTags(*this, "Topic", true); }

namespace mv::nxml {

std::string WriteCollaborationXml(const char* sender, const std::vector<std::u16string>& texts, bool nested) {
  const bool tasks = std::strcmp(sender, "Tasks") == 0;
  const char* item = tasks ? "Task" : "Topic";
  CNewXmlArch out;
  if (!out.OpenMemoryOutput()) return {};
  out.WriteStartTag(CCollaborationXMLSerializer::kRoot);
  out.WriteAttrConst("Sender", sender);
  out.CloseStartTag();
  out.EndLine();
  for (std::size_t i = 0; i < texts.size(); ++i) {
    out.WriteStartTag(item);
    out.WriteAttrText(tasks ? "Name" : "Text", texts[i]);
    if (tasks) out.WriteAttrInt("ID", static_cast<int>(i + 1));
    if (nested) {
      out.CloseStartTag();
      out.EndLine();
    } else {
      out.CloseEmptyTag();
      out.EndLine();
    }
  }
  if (nested) {
    for (std::size_t i = 0; i < texts.size(); ++i) out.WriteEndTag(item);
  }
  out.WriteEndTag(CCollaborationXMLSerializer::kRoot);
  if (!out.Close()) return {};
  return out.GetMemoryOutput();
}

}  // namespace mv::nxml
