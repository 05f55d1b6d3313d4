#include "app/report_book.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/app_texts.h"
#include "app/command_file.h"
#include "core/hyperlink_book.h"
#include "core/property_numbers.h"
#include "core/undo_manager.h"
#include "fileformat/binary/object_fragment.h"
#include "fileformat/xml/xml_parser_interface.h"
#include "model/document/mv_document.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/document/mv_page.h"
#include "model/shapes/custom_property.h"
#include "model/shapes/paint.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"

namespace {

// The last "Project" element of a report wins.
class ReportProjectReader final : public CSAXInterface {
 public:
  void OnStartElement(const char* name, const char** attributes) override {
    if (name == nullptr || ::strcasecmp(name, "Project") != 0) return;
    const char* projectName = FindSaxAttribute(attributes, "Name");
    const char* id = FindSaxAttribute(attributes, "ID");
    this->name = projectName ? mv::Utf8ToUtf16(projectName) : std::u16string();
    this->id = id ? static_cast<std::int32_t>(std::strtol(id, nullptr, 10)) : 0;
  }
  void OnParserError(const char*) override {}
  void OnParserFatalError(const char*) override {}
  std::u16string name;
  std::int32_t id = 0;
};

constexpr int kReadChunk = 1024;
// Entries on a contents page before the next project starts a new one, and
// before any entry does.
constexpr int kProjectsPerPage = 16, kEntriesPerPage = 17;
constexpr std::size_t kEntryTextLength = 50;

void LockPlaced(CMVPaint& paint) {
  if (auto* group = dynamic_cast<CMVPaintObjContainer*>(&paint))
    for (CMVPaint* member : group->GetMembers()) LockPlaced(*member);
  for (int number : {MVPT_LOCKMOVEX, MVPT_LOCKMOVEY}) (void)paint.SetDoubleByNumber(1, number);
  for (int number : {MVPT_SHOWSHAPEHANDLES, MVPT_SHOWCONTROLHANDLES, MVPT_SHOWALIGNBOX})
    (void)paint.SetDoubleByNumber(0, number);
}

void SetPaintText(CMVPaint& paint, std::u16string_view text) {
  CMVPlaceObject* block = text.empty() ? nullptr : paint.EnsureTextBlock();
  CMVText* target = block ? block->AsText() : paint.GetTextBlockIfAny();
  if (target) (void)target->SetText(text, nullptr);
}

// Custom property 1 takes the value; its dependents hear of it.
void SetFirstCustomProp(CMVDocument& document, CMVPaint& paint, int value) {
  CMVCustomProp* prop = paint.GetCustomPropAt(0);
  if (prop == nullptr) return;
  prop->SetValue(mv::Utf8ToUtf16(std::to_string(value)));
  paint.AfterChange(&prop->value);
  document.ObjectChanged(paint);
}

CMVPaint* FindOnPage(const CMVPage& page, bool bySubId, std::uint32_t value) {
  for (CMVPaint* paint : page.GetMembers())
    if ((bySubId ? paint->GetSubId() : paint->GetObjectIdValue()) == value) return paint;
  return nullptr;
}

std::u16string ContentsTitle(int counter) {
  const std::u16string format = GetAppString(895);
  const std::size_t at = format.find(u"%d");
  const std::u16string number = mv::Utf8ToUtf16(std::to_string(counter));
  return at == std::u16string::npos ? format + number : format.substr(0, at) + number + format.substr(at + 2);
}

}  // namespace

CGetProjectNameByReportXML::CGetProjectNameByReportXML(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return;
  Parse([file](char* buffer, int size) { return static_cast<int>(std::fread(buffer, 1, size, file)); });
  std::fclose(file);
}

CGetProjectNameByReportXML::CGetProjectNameByReportXML(const char* bytes, std::size_t size) {
  std::size_t at = 0;
  Parse([&](char* buffer, int room) {
    const std::size_t n = std::min(size - at, static_cast<std::size_t>(room));
    std::memcpy(buffer, bytes + at, n);
    at += n;
    return static_cast<int>(n);
  });
}

void CGetProjectNameByReportXML::Parse(const std::function<int(char*, int)>& read) {
  CXMLParserInterface* parser = AcquireXMLParserInterface();
  ReportProjectReader reader;
  reader.Init();
  char buffer[kReadChunk];
  int length = read(buffer, kReadChunk);
  if (xmlParserCtxtPtr context = parser->IsBound() ? parser->CreateXMLPushContext(&reader, buffer, length) : nullptr) {
    int failed = 0;
    while (failed == 0 && (length = read(buffer, kReadChunk)) > 0) failed = parser->ParseXMLChunk(context, buffer, length, 0);
    if (failed == 0) (void)parser->ParseXMLChunk(context, buffer, 0, 1);
    parser->FreeXMLContext(context);
    m_name = reader.name;
    m_id = reader.id;
  }
  ReleaseXMLParserInterface();
}

CReportBook::CReportBook(CMVDocument& document, CMVLibrary& library, IVisualReportHost& host,
                         std::function<void(CMVPaint&, const std::u16string&)> runProcedure,
                         std::function<void(const std::u16string&)> reportDone)
    : m_document(document),
      m_library(library),
      m_host(host),
      m_runProcedure(std::move(runProcedure)),
      m_reportDone(std::move(reportDone)) {}

CReportBook::~CReportBook() = default;

std::int32_t CReportBook::LinkTo(const CMVPage& page) {
  CMVHyperlinkBook* book = m_document.GetHyperlinkBook();
  if (book == nullptr) return 0;
  CMVHyperLink link;
  link.SetPageTarget(page.GetId(), 0);
  return book->AddLink(link);
}

CMVPaint* CReportBook::PlaceMaster(const std::u16string& name, CMVPage& page, bool toTop) {
  CMVMasterObject* master = m_library.FindMasterByName(name);
  if (master == nullptr) return nullptr;
  const MVDPoint centre{m_document.GetPageWidth() / 2, m_document.GetPageHeight() / 2};
  m_document.BeginChange(false);
  auto placed = mv::DropMaster(*master, m_document, page, centre);
  CMVPaint* paint = placed.ok() ? placed.value() : nullptr;
  if (paint && toTop) (void)paint->SetDoubleByNumber(paint->GetHeight() / 2 + 100, MVPT_GPINY);
  (void)m_document.EndChange(false);
  return paint;
}

CMVPaint* CReportBook::PlaceButton(const std::u16string& master, CMVPage& page, std::int32_t link) {
  CMVPaint* button = PlaceMaster(master, page, false);
  if (button == nullptr) return nullptr;
  LockPlaced(*button);
  if (link != 0) button->SetHyperlink(link, nullptr);
  return button;
}

void CReportBook::SetProgress(int percent) {
  if (m_progress) SetFirstCustomProp(m_document, *m_progress, percent);
}

bool CReportBook::Build(const std::vector<Report>& reports) {
  if (m_document.GetPageCount() < 2) return false;
  m_progress = FindOnPage(*m_document.GetPageAt(0), false, 1);
  SetProgress(0);
  m_contentsPage = m_document.GetPageAt(1);
  m_contentsPage->SetName(ContentsTitle(m_contentsCounter));
  m_contentsPages = {m_contentsPage};
  std::int32_t homeLink = 0, lastProject = 0;
  CMVPaint* pendingNext = nullptr;
  const int n = static_cast<int>(reports.size());
  for (int k = 1; k <= n; ++k) {
    const auto& [name, path] = reports[static_cast<std::size_t>(k - 1)];
    SetProgress(k * 100 / n);
    CMVPage* page = m_host.InsertPage(m_document, -1);
    if (page == nullptr) break;
    const std::int32_t reportLink = LinkTo(*page);
    if (CMVPaint* report = PlaceMaster(name, *page, true)) {
      LockPlaced(*report);
      // The report object shows only what its procedure writes.
      SetPaintText(*report, u"");
      m_runProcedure(*report, path);
    }
    const int index = m_document.GetPageIndex(page);
    if (homeLink == 0) homeLink = n < 2 ? reportLink : LinkTo(*m_document.GetPageAt(index - 1));
    if (index > 1 && n >= 2) {
      (void)PlaceButton(kHomeButton, *page, homeLink);
      (void)PlaceButton(kPreviousButton, *page, LinkTo(*m_document.GetPageAt(index - 1)));
      if (index > 2 && pendingNext) pendingNext->SetHyperlink(reportLink, nullptr);
    }
    pendingNext = k < n ? PlaceButton(kNextButton, *page, 0) : nullptr;
    // Pages the procedure added after the report page join the chain too.
    const int lastIndex = m_document.GetPageCount() - 1;
    CMVPage* last = m_document.GetPageAt(lastIndex);
    if (last != page && lastIndex > 1 && n >= 2) {
      (void)PlaceButton(kHomeButton, *last, homeLink);
      (void)PlaceButton(kPreviousButton, *last, LinkTo(*m_document.GetPageAt(lastIndex - 1)));
      if (lastIndex > 2 && pendingNext) pendingNext->SetHyperlink(LinkTo(*last), nullptr);
      if (k < n) pendingNext = PlaceButton(kNextButton, *last, 0);
    }

    const CGetProjectNameByReportXML project(mv::Utf16ToUtf8(path));
    if (project.GetId() != lastProject) {
      lastProject = project.GetId();
      AddEntry(EntryKind::kProject, project.GetName(), 0, k == n);
    }
    AddEntry(EntryKind::kReport, name, reportLink, k == n);
    m_reportDone(path);
  }
  LinkContentsPages();
  if (n < 2) (void)m_host.DeletePage(m_document, 1);
  (void)m_host.DeletePage(m_document, 0);
  m_document.GetUndoManager().Clear();
  return true;
}

void CReportBook::AddEntry(EntryKind kind, const std::u16string& name, std::int32_t link, bool lastReport) {
  if (kind == EntryKind::kProject && m_entriesOnPage >= kProjectsPerPage) NewContentsPage();
  CMVPaint* entry = PlaceMaster(kind == EntryKind::kProject ? kProjectEntry : kReportEntry, *m_contentsPage, false);
  if (entry == nullptr) return;
  m_entries.push_back(entry);
  const int index = m_entriesOnPage++;
  (void)entry->SetDoubleByNumber((entry->GetHeight() + 20) * index + 140, MVPT_GPINY);
  m_document.ObjectChanged(*entry);
  LockPlaced(*entry);
  SetPaintText(*entry, name.size() > kEntryTextLength ? name.substr(0, kEntryTextLength) + u"..." : name);
  if (kind == EntryKind::kReport) entry->SetHyperlink(link, nullptr);
  if (m_entriesOnPage > kEntriesPerPage && !lastReport) NewContentsPage();
}

void CReportBook::NewContentsPage() {
  const int at = m_document.GetPageIndex(m_contentsPage);
  CMVPage* page = m_host.InsertPage(m_document, at + 1);
  if (page == nullptr) return;
  page->SetName(ContentsTitle(++m_contentsCounter));
  // The page's frame, arrows and titles come along; the entries do not.
  std::vector<CMVPaint*> frame;
  for (CMVPaint* paint : m_contentsPage->GetMembers())
    if (std::find(m_entries.begin(), m_entries.end(), paint) == m_entries.end()) frame.push_back(paint);
  if (!frame.empty()) {
    try {
      const std::vector<std::uint8_t> bytes = mv::WriteObjectFragment(m_document, frame);
      (void)mv::PasteObjectFragment(bytes, m_document, *page);
    } catch (const std::exception&) {
      // A frame that cannot be copied leaves the new page bare.
    }
  }
  m_contentsPage = page;
  m_entriesOnPage = 0;
  m_contentsPages.push_back(page);
}

void CReportBook::LinkContentsPages() {
  const std::size_t count = m_contentsPages.size();
  for (std::size_t i = 0; i < count; ++i) {
    CMVPage& page = *m_contentsPages[i];
    const struct {
      std::uint32_t arrow;
      CMVPage* target;
    } arrows[] = {{kPreviousArrow, i > 0 ? m_contentsPages[i - 1] : nullptr},
                  {kNextArrow, i + 1 < count ? m_contentsPages[i + 1] : nullptr}};
    for (const auto& [arrow, target] : arrows) {
      CMVPaint* paint = FindOnPage(page, true, arrow);
      if (paint == nullptr) continue;
      if (target) paint->SetHyperlink(LinkTo(*target), nullptr);
      else SetFirstCustomProp(m_document, *paint, 0);  // the arrow switches itself off
    }
  }
}
