#include "app/file_dialogs.h"

#include <gtest/gtest.h>

#include "app/app_texts.h"
#include "app/format_registry.h"
#include "platform/afx/afx_doc_manager.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"

namespace {

// A format list of the test's own: name, kind, display text and its
// extensions with readable and writable flags.
struct Extension {
  std::u16string text;
  bool readable = true;
  bool writable = true;
};

class FormatList {
 public:
  CMVFormatInfo& Add(std::u16string name, std::int32_t kind, std::u16string display, std::vector<Extension> extensions) {
    auto format = std::make_unique<CMVFormatInfo>(std::move(name), kind, std::move(display));
    for (const Extension& e : extensions)
      format->AddExtension(std::make_unique<CMVExtensionInfo>(e.text, 0, e.readable, e.writable, 0));
    CMVFormatInfo& added = *format;
    if (!m_head) {
      m_head = std::move(format);
    } else {
      CMVFormatInfo* last = m_head.get();
      while (last->m_next) last = last->m_next.get();
      format->m_prev = last;
      last->m_next = std::move(format);
    }
    return added;
  }
  CMVFormatInfo* Head() const { return m_head.get(); }

 private:
  std::unique_ptr<CMVFormatInfo> m_head;
};

// The filter's lines as (text, patterns) pairs.
std::vector<std::pair<std::u16string, std::u16string>> Lines(const std::u16string& filter) {
  std::vector<std::pair<std::u16string, std::u16string>> lines;
  std::size_t at = 0;
  while (at < filter.size()) {
    const std::size_t bar = filter.find(u'|', at);
    if (bar == std::u16string::npos || bar == at) break;
    const std::size_t end = filter.find(u'|', bar + 1);
    lines.emplace_back(filter.substr(at, bar - at), filter.substr(bar + 1, end - bar - 1));
    at = end + 1;
  }
  return lines;
}

TEST(FileDialogs, FilterLinesNameTheFormatAndItsPatterns) {
  FormatList list;
  const CMVFormatInfo& ppt = list.Add(u"PPT", 0x40000, u"Presentation", {{u"ppt"}});
  const CMVFormatInfo& emf = list.Add(u"EMF", 0x800, u"", {{u"emf"}, {u"wmf"}});
  const CMVFormatInfo& pict = list.Add(u"PICT", 0x1000, u"", {{u"pct", true, false}});
  EXPECT_EQ(mv::FormatFilterLine(ppt, true), u"PPT (Presentation,*.ppt)|*.ppt|");
  EXPECT_EQ(mv::FormatFilterLine(emf, false), u"EMF (*.emf, *.wmf)|*.emf; *.wmf|");
  EXPECT_EQ(mv::FormatFilterLine(pict, false), u"PICT (*.pct)|*.pct|");
  EXPECT_EQ(mv::FormatFilterLine(pict, true), u"") << "no writable extension";
}

TEST(FileDialogs, OpenDialogLinesAndTheLineShownFirst) {
  FormatList list;
  list.Add(u"MVD", 0x1, u"", {{u"mvd"}});
  list.Add(u"ALL", 0x100, u"", {{u"mvd"}, {u"mvt"}});
  list.Add(u"VDX", 0x800000, u"", {{u"vdx"}});
  list.Add(u"XVD", 0x800000, u"", {{u"vdx"}});  // the same patterns again
  list.Add(u"SVG", 0x1000000, u"", {{u"svg", false, true}});
  struct Case {
    const char* name;
    std::int32_t mask;
    std::int32_t defaultKind;
    const char16_t* extension;
    std::vector<std::u16string> texts;
    int preselected;
  };
  const std::u16string all = GetAppString(282), files = GetAppString(281);
  const Case kCases[] = {
      {"kinds only, by kind", 0x800101, 0x100, nullptr, {u"MVD (*.mvd)", u"ALL (*.mvd, *.mvt)", u"VDX (*.vdx)", u"XVD (*.vdx)"}, 2},
      {"by extension before kind", 0x800101, 0x800000, u"mvt",
       {u"MVD (*.mvd)", u"ALL (*.mvd, *.mvt)", u"VDX (*.vdx)", u"XVD (*.vdx)"}, 2},
      {"combined line first, preselection moves down", 0x40000101, 0x100, nullptr,
       {all, u"MVD (*.mvd)", u"ALL (*.mvd, *.mvt)"}, 3},
      {"combined line chosen when nothing else is", 0x40800000, 0x1, nullptr, {all, u"VDX (*.vdx)", u"XVD (*.vdx)"}, 1},
      {"all-files line last", static_cast<std::int32_t>(0x80800000u), static_cast<std::int32_t>(0x80000000u), nullptr,
       {u"VDX (*.vdx)", u"XVD (*.vdx)", files}, 3},
      {"nothing offered", 0x1000000, 0x1000000, nullptr, {}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const CImportFileDialog dialog(list.Head(), c.mask, c.defaultKind, nullptr, c.extension);
    std::vector<std::u16string> texts;
    for (const auto& line : Lines(dialog.GetFilter())) texts.push_back(line.first);
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(dialog.GetPreselectedLine(), c.preselected);
  }
  // Identical pattern parts join the combined line once; the all-files
  // line ends the list with a second separator.
  const CImportFileDialog both(list.Head(), static_cast<std::int32_t>(0xC0800101u), 0, nullptr, nullptr);
  const auto lines = Lines(both.GetFilter());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0].second, u"*.mvd; *.mvd; *.mvt; *.vdx");
  EXPECT_EQ(both.GetFilter().substr(both.GetFilter().size() - 6), u"|*.*||");
}

TEST(FileDialogs, FileOpenOnTheRegistryShowsTheCombinedNativeLineFirst) {
  mv::BuildFormatRegistry();
  const CImportFileDialog dialog(mv::FormatListHead(), mv::kMaskFileOpen, mv::kKindAllNative, nullptr, nullptr);
  const auto lines = Lines(dialog.GetFilter());
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ(lines[0].first, GetAppString(282));
  // The single native patterns come again inside the combined native part.
  const std::u16string& combined = lines[0].second;
  EXPECT_NE(combined.find(u"*.mvd"), combined.rfind(u"*.mvd"));
  int nativeLine = 0;
  int line = 0;
  for (CMVFormatInfo* f = mv::FormatListHead(); f; f = f->m_next.get()) {
    if ((f->m_kind & mv::kMaskFileOpen) == 0 || mv::FormatFilterLine(*f, false).empty()) continue;
    ++line;
    if (f->m_kind == mv::kKindAllNative) nativeLine = line;
  }
  ASSERT_GT(nativeLine, 0);
  EXPECT_EQ(dialog.GetPreselectedLine(), nativeLine + 1);
  EXPECT_NE(lines.back().first, GetAppString(281)) << "no all-files line";
  mv::DestroyFormatRegistry();
}

class SaveDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    m_pdf = &m_list.Add(u"PDF", 0x200000, u"", {{u"pdf", false, true}});
    m_svg = &m_list.Add(u"SVG", 0x1000000, u"", {{u"svg", false, true}});
    m_list.Add(u"TXT", 0x20000, u"", {{u"txt", true, false}});
    mv::SetFilePrompt([this](mv::FilePromptRequest& request) {
      m_asked = request;
      if (m_answer.empty()) return false;
      request.fileName = m_answer;
      if (m_line != 0) request.filterIndex = m_line;
      return true;
    });
  }
  void TearDown() override { mv::SetFilePrompt(nullptr); }

  FormatList m_list;
  CMVFormatInfo* m_pdf = nullptr;
  CMVFormatInfo* m_svg = nullptr;
  mv::FilePromptRequest m_asked;
  std::u16string m_answer;
  DWORD m_line = 0;
};

TEST_F(SaveDialog, TheNameFollowsTheChosenFormat) {
  CExportFileDialog dialog(m_list.Head(), 0x1220000, u"/home/ann/report.txt", nullptr, nullptr, false, 0x200000);
  EXPECT_EQ(dialog.GetOfferedFormats(), (std::vector<CMVFormatInfo*>{m_pdf, m_svg})) << "only writable formats";
  EXPECT_EQ(dialog.GetSelectedFormat(), m_pdf);
  EXPECT_EQ(dialog.GetInitialName(), u"report.pdf");
  EXPECT_EQ(dialog.GetDefaultExtension(), u"pdf");
  EXPECT_EQ(dialog.GetFilter(), u"PDF (*.pdf)|*.pdf|SVG (*.svg)|*.svg||");
  std::u16string typed = u"report.pdf";
  EXPECT_TRUE(dialog.OnTypeChange(2, typed));
  EXPECT_EQ(typed, u"report.svg");
  EXPECT_EQ(dialog.GetSelectedFormat(), m_svg);
  EXPECT_FALSE(dialog.OnTypeChange(3, typed));
  EXPECT_FALSE(dialog.OnTypeChange(0, typed));
  EXPECT_EQ(dialog.GetSelectedFormat(), m_svg);

  // The dialog shows the name in its folder on the selected line.
  m_answer = u"/home/ann/plan";
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(m_asked.fileName.Str(), u"report.pdf");
  EXPECT_EQ(m_asked.initialFolder.Str(), u"/home/ann");
  EXPECT_EQ(m_asked.filterIndex, 2u);
  EXPECT_EQ(dialog.GetPathWithExtension(), u"/home/ann/plan.svg");
}

TEST_F(SaveDialog, TheLineChosenDecidesTheExtensionAdded) {
  struct Case {
    const char* name;
    std::u16string answer;
    DWORD line;  // 0: the one shown first
    std::u16string want;
  };
  const Case kCases[] = {
      {"no extension", u"plan", 0, u"plan.pdf"},
      {"another extension stays", u"plan.txt", 0, u"plan.txt.pdf"},
      {"case of the extension ignored", u"report.PDF", 0, u"report.PDF"},
      {"a dot in a folder is no extension", u"/tmp/my.dir/plan", 0, u"/tmp/my.dir/plan.pdf"},
      {"the other line", u"plan", 2, u"plan.svg"},
      // The name asked about is the one written, in the format of its extension.
      {"another offered extension", u"plan.svg", 0, u"plan.svg"},
      {"another offered extension, other line", u"/tmp/basic.pdf", 2, u"/tmp/basic.pdf"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CExportFileDialog dialog(m_list.Head(), 0x1200000, u"", nullptr, nullptr, true, 0x200000);
    m_answer = c.answer;
    m_line = c.line;
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_NE(m_asked.flags & 0x8000u, 0u) << "read-only files refused";
    EXPECT_EQ(dialog.GetPathWithExtension(), c.want);
    const std::u16string written = dialog.GetPathWithExtension();
    EXPECT_EQ(dialog.GetSelectedFormat(), written.ends_with(u".svg") ? m_svg : m_pdf);
  }
  m_answer.clear();
  CExportFileDialog cancelled(m_list.Head(), 0x1200000, u"", nullptr, nullptr, false, 0);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
}

TEST_F(SaveDialog, SelectionByKindAndExtension) {
  // A kind match beats an extension match; with neither, the first offered.
  EXPECT_EQ(CExportFileDialog(m_list.Head(), 0x1200000, u"", u"pdf", nullptr, false, 0x1000000).GetSelectedFormat(),
            m_svg);
  EXPECT_EQ(CExportFileDialog(m_list.Head(), 0x1200000, u"", u"svg", nullptr, false, 0).GetSelectedFormat(), m_svg);
  EXPECT_EQ(CExportFileDialog(m_list.Head(), 0x1200000, u"", nullptr, nullptr, false, 0).GetSelectedFormat(), m_pdf);
  // Nothing offered: no format, and names stay as they are.
  CExportFileDialog none(m_list.Head(), 0x20000, u"notes.txt", nullptr, nullptr, false, 0x20000);
  EXPECT_EQ(none.GetSelectedFormat(), nullptr);
  EXPECT_EQ(none.GetInitialName(), u"notes.txt");
  std::u16string name = u"x";
  EXPECT_FALSE(CExportFileDialog::ApplyFormatExtension(nullptr, name, true));
  EXPECT_EQ(name, u"x");
  // A name too long for a path is cut so that the extension fits.
  name = std::u16string(300, u'a');
  EXPECT_TRUE(CExportFileDialog::ApplyFormatExtension(m_pdf, name, false));
  EXPECT_EQ(name.size(), 260u);
  EXPECT_EQ(name.substr(255), u"a.pdf");
}

}  // namespace
