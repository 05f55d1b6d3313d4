// The XML archive over any bytes: push parsing in chunks, dispatch through
// a small tag table with parents, kept attributes and text, defaults, and
// handlers that read cells, skip subtrees, report errors and stop the parse
// when an element's "Do" attribute asks.
#include <string>

#include "fileformat/xml/new_xml_arch.h"
#include "fileformat/xml/tag_table.h"
#include "tools/fuzz/fuzz_target.h"

namespace {

class FuzzTags : public CTagTable {
 public:
  bool RegisterTags() override {
    const CTagDelegate d(this, &FuzzTags::Start, &FuzzTags::End);
    const unsigned keep = CTagItem::kKeepAttributes | CTagItem::kKeepText;
    bool ok = RegisterTag("Doc", "NULL", &d, keep);
    ok = RegisterTag("Page", "Doc", &d, keep) && ok;
    ok = RegisterTag("Shape", "Page", &d, CTagItem::kKeepAttributes, {{"Kind", u"plain"}, {"ID", u"-1"}}) && ok;
    ok = RegisterTag("Shape", "Shape", nullptr, 0) && ok;
    ok = RegisterTag("Cell", "Shape", &d, CTagItem::kKeepText) && ok;
    ok = RegisterTag("Text", "Shape", &d, keep, u"default", nullptr, 0) && ok;
    ok = RegisterTag("Text", "Page", nullptr, 0) && ok;
    return ok;
  }
  int GetDialect() const override { return 9002; }

 private:
  void Start(const char* element) {
    CNewXmlArch* arch = GetArchive();
    const CNewParamCell* cell = arch->GetElementCell(element);
    if (!cell) return;
    const std::u16string* what = cell->FindAttribute("Do");
    if (!what) return;
    if (*what == u"skip") arch->SkipElement(element);
    else if (*what == u"stop") arch->Terminate();
    else if (*what == u"error") arch->Error("asked for");
    else if (*what == u"warn") arch->Warning(CNewXmlArch::kErrMisplaced);
    else if (*what == u"fail") arch->SetError(CNewXmlArch::kErrCreateObject);
  }
  void End(const char* element) {
    if (const CNewParamCell* cell = GetArchive()->GetElementCell(element)) {
      for (const auto& [name, value] : cell->Attributes()) m_seen += name.size() + value.size();
      m_seen += cell->GetText().size();
    }
  }
  std::size_t m_seen = 0;
};

}  // namespace

MV_FUZZ_TARGET(xml_archive) {
  FuzzTags tags;
  if (!tags.RegisterTags()) return;
  CNewXmlArch arch;
  if (!arch.OpenMemory(data, size)) return;
  (void)arch.Parse(tags);
}
