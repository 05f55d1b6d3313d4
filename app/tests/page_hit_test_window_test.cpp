// The drawing window's hit tests of the shown page, which look among the
// shapes its index finds near the pointer, answer as the walks over every
// member do, for the shapes and for the text tool: over a drawing of every
// kind of reach (thick lines, arrowheads, turned shapes, text past its
// shape, connectors, groups) and over the shared samples, at two zooms, on
// a grid over the page and just inside and outside the edge of every
// shape's reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/program_window.h"
#include "app/tests/test_shapes.h"
#include "core/dc/mv_tool.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_page.h"
#include "model/text/text_object.h"
#include "platform/base/utf16.h"
#include "tools/testing/shared_samples.h"

namespace {

class PageHitTestWindow : public mv::apptest::ProgramWindow {
 protected:
  // Points on a grid over the shown page and a margin around it, and about
  // the edges of every member's reach and text, inside and out.
  std::vector<MVDPoint> ProbePoints(CMVPage& page) {
    std::vector<MVDPoint> points;
    const double width = m_view->GetPageWidth(), height = m_view->GetPageHeight();
    constexpr int kSteps = 150;
    for (int i = -5; i <= kSteps + 5; ++i)
      for (int j = -5; j <= kSteps + 5; ++j) points.push_back(MVDPoint{width * i / kSteps, height * j / kSteps});
    const MVDPoint tolerance = m_view->GetTool().m_halfHandleExtent;
    const double tx = std::fabs(tolerance.x), ty = std::fabs(tolerance.y);
    const auto around = [&points, tx, ty](const CMVPlaceObject& object, const MVDRect& box) {
      const double xs[] = {box.left, (box.left + box.right) / 2, box.right};
      const double ys[] = {box.top, (box.top + box.bottom) / 2, box.bottom};
      for (const double factor : {-1.5, -1.02, -0.98, -0.5, 0.0, 0.5, 0.98, 1.02, 1.5})
        for (int a = 0; a < 3; ++a)
          for (int b = 0; b < 3; ++b) {
            if (a == 1 && b == 1) continue;
            const double dx = a == 0 ? -tx : a == 2 ? tx : 0, dy = b == 0 ? -ty : b == 2 ? ty : 0;
            points.push_back(object.LocalToWorld(MVDPoint{xs[a] + dx * factor, ys[b] + dy * factor}));
          }
    };
    for (CMVPaint* member : page.GetMembers()) {
      const MVDRect extent = member->GetExtentRect(), reach = member->GetHitReach();
      around(*member, extent);
      if (reach.left != extent.left || reach.top != extent.top || reach.right != extent.right ||
          reach.bottom != extent.bottom)
        around(*member, reach);
      if (CMVText* text = member->GetTextBlockIfAny(); text != nullptr && !text->GetString().empty()) {
        text->UpdateLayout();
        around(*text, text->GetTextBounds());
      }
    }
    return points;
  }

  // Compares the index's answers with the walks over every member, of the
  // shape and of the text tool, at every probe point of the shown page at
  // the zoom; the answers found are added to `hits` and `texts`.
  void ExpectSameAnswers(double zoom, std::vector<const CMVPlaceObject*>* hits = nullptr,
                         std::vector<const CMVPlaceObject*>* texts = nullptr) {
    ASSERT_TRUE(m_view->SetZoom(zoom));
    RunLoop();
    CMVPage* page = m_view->GetActivePage();
    ASSERT_NE(page, nullptr);
    int differences = 0;
    std::ostringstream first;
    const auto compare = [&](const char* test, const MVDPoint& p, const CMVPlaceObject* found,
                             const CMVPlaceObject* walked) {
      if (found == walked) return;
      if (differences++ < 5)
        first << " " << test << " (" << p.x << ", " << p.y << "): shape " << (found ? found->GetSubId() : 0)
              << " for " << (walked ? walked->GetSubId() : 0) << ";";
    };
    for (const MVDPoint& p : ProbePoints(*page)) {
      const CMVPlaceObject* found = m_view->HitTestShownPage(p);
      if (hits != nullptr && found != nullptr) hits->push_back(found);
      compare("shape", p, found, page->HitTest(m_view->GetTool(), p));
      // The text tool's: the bottommost member whose text is under the point.
      const CMVPaint* walkedText = nullptr;
      for (CMVPaint* member : page->GetMembers())
        if (CMVText* text = member->GetTextBlockIfAny();
            walkedText == nullptr && text != nullptr && text->HitTest(m_view->GetTool(), p) != nullptr)
          walkedText = member;
      const CMVPaint* foundText = m_view->HitTestShownTexts(p);
      if (texts != nullptr && foundText != nullptr) texts->push_back(foundText);
      compare("text", p, foundText, walkedText);
    }
    EXPECT_EQ(differences, 0) << "zoom " << zoom << ", first differences:" << first.str();
  }

  // A hit on `member` or, for a group, on a shape inside it.
  static bool Found(const std::vector<const CMVPlaceObject*>& hits, const CMVPaint* member) {
    return std::any_of(hits.begin(), hits.end(), [member](const CMVPlaceObject* hit) {
      for (const CMVPlaceObject* at = hit; at != nullptr;
           at = at->GetOwner() != nullptr ? at->GetOwner()->AsGroup() : nullptr)
        if (at == member) return true;
      return false;
    });
  }
};

TEST_F(PageHitTestWindow, AnswersAsThePageOverEveryKindOfReach) {
  const std::string path = SaveDrawing("reach.mvd", [](CMVDocument& doc, CMVPage& page) {
    for (int i = 0; i < 12; ++i) {
      const double x = 150 + (i % 4) * 450, y = 150 + (i / 4) * 400;
      (void)apptest::Box(doc, page, x, y, x + 300, y + 200, RGB(200, 220, 240));
    }
    CMVShape& turned = apptest::Box(doc, page, 300, 1500, 900, 1700, RGB(250, 200, 200));
    turned.AngleCell().SetDouble(0.6);
    // A field of small hairline boxes: the index's cells come down to their
    // size, where the tolerance alone reaches past the extent.
    for (int i = 0; i < 20; ++i)
      for (int j = 0; j < 20; ++j) {
        const double x = 150 + i * 24, y = 2400 + j * 16;
        apptest::Box(doc, page, x, y, x + 12, y + 8, RGB(250, 250, 250)).SetLineWeight(nullptr, 0);
      }
    CMVShape& hairline = apptest::Box(doc, page, 1800, 1500, 2000, 1560, RGB(250, 250, 250));
    hairline.SetLineWeight(nullptr, 0);
    CMVShape& turnedHairline = apptest::Box(doc, page, 1000, 2800, 1600, 2850, RGB(250, 250, 250));
    turnedHairline.SetLineWeight(nullptr, 0);
    turnedHairline.AngleCell().SetDouble(-0.4);
    // A short narrow box whose text runs far above and below it.
    CMVShape& spilling = apptest::Box(doc, page, 1300, 1600, 1400, 1640, RGB(220, 250, 200));
    auto text = CMVText::CreateForPaint(spilling);
    text->SetTextString(u"words that wrap over many lines", -1);
    text->NormaliseFormatCounts(nullptr);
    text->GetCharacter(0)->SetSize(40);
    spilling.SetTextBlock(std::move(text));
    CMVShape& from = apptest::Box(doc, page, 200, 2100, 500, 2300, RGB(240, 240, 200));
    CMVShape& to = apptest::Box(doc, page, 1400, 2500, 1700, 2700, RGB(240, 240, 200));
    auto straight = CMVConnector::CreateBetween(&page, static_cast<std::uint32_t>(doc.NewObjectId()), &from, &to);
    ASSERT_NE(straight, nullptr);
    CMVPaint& line = doc.AddObject(std::move(straight), page, -1, nullptr);
    line.SetLineWeight(nullptr, 40);
    line.SetLineBegin(nullptr, 4);
    line.SetLineEnd(nullptr, 13);
    line.SetLineEndsSize(nullptr, 5);
    auto routed = CMVSmartConnector::CreateBetween(&page, static_cast<std::uint32_t>(doc.NewObjectId()), &to, &from);
    ASSERT_NE(routed, nullptr);
    CMVPaint& route = doc.AddObject(std::move(routed), page, -1, nullptr);
    route.SetLineEnd(nullptr, 4);
    CMVShape& left = apptest::Box(doc, page, 1000, 1900, 1200, 2000, RGB(200, 200, 250));
    CMVShape& right = apptest::Box(doc, page, 1500, 1900, 1700, 2000, RGB(200, 200, 250));
    ASSERT_NE(doc.GroupObjects({&left, &right}, nullptr), nullptr);
    doc.RecalculateAll();
  });
  StartProgram({path});
  if (HasFatalFailure()) return;
  TakeDrawingWindow();
  if (HasFatalFailure()) return;
  std::vector<const CMVPlaceObject*> hits, texts;
  for (const double zoom : {1.0, 0.3}) {
    SCOPED_TRACE(zoom);
    ExpectSameAnswers(zoom, &hits, &texts);
  }
  ASSERT_FALSE(texts.empty()) << "no probe met the spilling text";
  // Every kind was met, so each comparison above had something to compare.
  for (CMVPaint* member : m_view->GetActivePage()->GetMembers())
    EXPECT_TRUE(Found(hits, member)) << "shape " << member->GetSubId() << " was never under a probe";
}

TEST_F(PageHitTestWindow, AnswersAsThePageOnEveryPageOfTheSamples) {
  const std::vector<std::filesystem::path> samples = mv::test::SampleFiles(mv::test::SharedSamples("vdx"), ".vdx");
  if (samples.empty()) {
    if (mv::test::UnderCi()) FAIL() << "no shared samples";
    GTEST_SKIP() << "no shared samples";
  }
  StartProgram({"-Embedding"});
  if (HasFatalFailure()) return;
  for (const std::filesystem::path& sample : samples) {
    SCOPED_TRACE(sample.filename().string());
    auto* doc = dynamic_cast<CMavelDoc*>(m_app->OpenDocumentFile(mv::Utf8ToUtf16(sample.string()).c_str()));
    ASSERT_NE(doc, nullptr);
    RunLoop();
    m_doc = doc;
    m_view = dynamic_cast<CMavelView*>(doc->GetActiveView());
    ASSERT_NE(m_view, nullptr);
    CMVDocument& model = doc->GetModel();
    for (int i = 0; i < model.GetPageCount(); ++i) {
      SCOPED_TRACE(i);
      m_view->ShowPage(*model.GetPageAt(i));
      RunLoop();
      for (const double zoom : {1.0, 0.3}) ExpectSameAnswers(zoom);
    }
    doc->OnCloseDocument();
    RunLoop();
  }
  m_doc = nullptr;
  m_view = nullptr;
}

}  // namespace
