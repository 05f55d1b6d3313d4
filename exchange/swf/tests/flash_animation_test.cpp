// Appearance effects, which the export never switches on: their frame
// arithmetic and what they write into the animation sprite.
#include "exchange/swf/flash_animation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

#include "exchange/swf/flash_movie.h"
#include "exchange/swf/tests/swf_test_reader.h"

namespace {

struct AnimatedScene {
  CFlashMovie movie{1000, 500, 0, 20, 1.0, 1.0, 1.0};
  CFlashFrame* frame = nullptr;
  CFlashObject* object = nullptr;

  explicit AnimatedScene(std::int32_t kind) {
    auto owned = std::make_unique<CFlashFrame>();
    frame = owned.get();
    movie.AddFrame(std::move(owned), 0);
    frame->SetRoot(std::make_unique<CFlashGroup>());
    auto clip = std::make_unique<CFlashObject>();
    object = clip.get();
    frame->AddClip(std::move(clip), frame->GetRoot());
    object->SetBounds(250, 0, 375, 100);  // xmin 2000, width 1000 twips
    object->m_appearance.m_kind = kind;
    object->m_appearance.m_trigger = 0;
  }
  const swftest::Tag& Sprite(const swftest::Movie& read) {
    for (const swftest::Tag& t : read.tags)
      if (t.code == 39 && t.id == object->m_animationSpriteId) return t;
    throw std::runtime_error("no animation sprite");
  }
};

TEST(FlashAnimation, CategoriesAndFrameCounts) {
  CFlashAnimAppearance appear;
  CFlashAnimDisappearance leave;
  struct Case {
    std::int32_t kind;
    int category, appearing, leaving;
  };
  // 20 frames a second over 1000 ms: masks lose a frame while appearing,
  // "at once" has none.
  for (const Case& c : {Case{0, 4, 0, 20}, Case{1, 1, 20, 20}, Case{10, 3, 20, 20}, Case{17, 2, 19, 20},
                        Case{29, 0, 20, 20}}) {
    appear.m_kind = leave.m_kind = c.kind;
    EXPECT_EQ(appear.Category(), c.category) << c.kind;
    EXPECT_EQ(appear.FrameCount(), c.appearing) << c.kind;
    EXPECT_EQ(leave.FrameCount(), c.leaving) << c.kind;
  }
}

TEST(FlashAnimation, FlyInFromTheLeftStepsTowardsItsPlace) {
  AnimatedScene scene(1);
  const swftest::Movie read = swftest::Read(scene.movie.Serialize());
  ASSERT_TRUE(read.errors.empty()) << ::testing::PrintToString(read.errors);
  std::vector<std::int32_t> xs;
  for (const swftest::Tag& t : scene.Sprite(read).children)
    if (t.place && t.place->name == "Obj") xs.push_back(t.place->tx);
  ASSERT_EQ(xs.size(), 20u);
  EXPECT_EQ(xs.front(), -3000);
  EXPECT_EQ(xs[1] - xs[0], 157);  // 3000 / 19
  EXPECT_EQ(xs.back(), -3000 + 19 * 157);
  // The object's sprite is placed under its name, with the click handler.
  const swftest::Place* placement = nullptr;
  for (const swftest::Tag& t : read.tags)
    if (t.place && t.place->name == scene.object->m_name) placement = &*t.place;
  ASSERT_NE(placement, nullptr);
  ASSERT_EQ(placement->clipActions.size(), 3u);
  EXPECT_EQ(placement->clipActions[2].first, 0x0020);
}

TEST(FlashAnimation, BoxOutGrowsACentredMaskToTheBounds) {
  AnimatedScene scene(17);
  const swftest::Movie read = swftest::Read(scene.movie.Serialize());
  ASSERT_TRUE(read.errors.empty()) << ::testing::PrintToString(read.errors);
  std::vector<const swftest::Shape*> masks;
  for (const swftest::Tag& t : scene.Sprite(read).children)
    if (t.place && t.place->clipDepth && t.place->character) masks.push_back(&read.shapes.at(*t.place->character));
  ASSERT_EQ(masks.size(), 19u);
  const auto width = [](const swftest::Shape* s) {
    const swftest::SubPath& p = s->paths.at(0);
    return p.edges.at(1).anchor.x - p.start.x;
  };
  EXPECT_EQ(width(masks.front()), 1000 / 19);
  EXPECT_EQ(width(masks.back()), 1000);
  EXPECT_EQ(masks.back()->paths[0].start.x, 2000);
}

// The random masks set (or, leaving, clear) floor(N / n) further cells a
// frame. A wide object has thousands of one-pixel columns; drawing the cells
// must not depend on how large the C library's random numbers run.
TEST(FlashAnimation, RandomMasksChangeAFramesShareOfCellsPerFrame) {
  struct Case {
    const char* name;
    std::int32_t kind;
    bool appearing;
    double right, bottom;  // the object's bounds from (0, 0), pixels
    std::size_t cells;
  };
  const Case kCases[] = {
      {"dissolve", 9, true, 125, 100, 100},
      {"vertical bars of a wide object", 13, true, 5000, 100, 2000},
      {"horizontal bars of a tall object", 14, true, 125, 5000, 2000},
      {"vertical bars leaving", 13, false, 5000, 100, 2000},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AnimatedScene scene(c.appearing ? c.kind : 0);
    scene.object->SetBounds(0, 0, c.right, c.bottom);
    if (!c.appearing) scene.object->m_disappearance.m_kind = c.kind;
    const auto start = std::chrono::steady_clock::now();
    const swftest::Movie read = swftest::Read(scene.movie.Serialize());
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    ASSERT_TRUE(read.errors.empty()) << ::testing::PrintToString(read.errors);

    const double width = c.right * 8, height = c.bottom * 8;  // twips
    const double cellArea = c.kind == 9 ? (width / 10) * (height / 10) : c.kind == 13 ? 20 * height : width * 20;
    std::vector<std::size_t> covered;  // cells each frame's mask shows
    for (const swftest::Tag& t : scene.Sprite(read).children) {
      if (!t.place || !t.place->clipDepth || !t.place->character) continue;
      double area = 0;
      for (const swftest::SubPath& p : read.shapes.at(*t.place->character).paths)
        if (p.edges.size() == 4)
          area += std::abs((p.edges[1].anchor.x - p.start.x) * (p.edges[0].anchor.y - p.start.y));
      covered.push_back(static_cast<std::size_t>(std::lround(area / cellArea)));
    }
    const std::size_t frames = c.appearing ? 19 : 20, step = c.cells / frames;
    ASSERT_EQ(covered.size(), frames);
    for (std::size_t i = 0; i < frames; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(covered[i], c.appearing ? (i + 1) * step : c.cells - (i + 1) * step);
    }
  }
}

TEST(FlashAnimation, FadeRaisesTheAlphaInEvenSteps) {
  AnimatedScene scene(10);
  const swftest::Movie read = swftest::Read(scene.movie.Serialize());
  ASSERT_TRUE(read.errors.empty()) << ::testing::PrintToString(read.errors);
  std::vector<std::string> values;
  for (const swftest::Tag& t : scene.Sprite(read).children)
    if (t.code == 12 && t.actions.size() == 4 && t.actions[3].code == 0x23) values.push_back(t.actions[2].strings[0]);
  ASSERT_EQ(values.size(), 20u);
  EXPECT_EQ(values[0], "0");
  EXPECT_EQ(values[4], "21");
  EXPECT_EQ(values[18], "94");
  EXPECT_EQ(values[19], "100");
}

TEST(FlashAnimation, ObjectsWithoutEffectsWriteNoAnimationSprite) {
  AnimatedScene scene(-1);
  const swftest::Movie read = swftest::Read(scene.movie.Serialize());
  ASSERT_TRUE(read.errors.empty()) << ::testing::PrintToString(read.errors);
  EXPECT_EQ(scene.object->m_animationSpriteId, 0);
  for (const swftest::Tag& t : read.tags) EXPECT_FALSE(t.place && t.place->name == scene.object->m_name);
}

}  // namespace
