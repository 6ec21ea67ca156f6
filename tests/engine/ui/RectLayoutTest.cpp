/*
 * Checks how a RectLayout becomes a rectangle on the screen: lengths scale from a 1280 by 720
 * reference, the anchor picks a point of the enclosing rectangle, and the pivot picks the point of
 * the element placed there after the offset. The table calls Place with the screen as the
 * enclosing rectangle, while the nested test goes through ScreenRect on components, so that the
 * enclosing rectangle comes from the object hierarchy.
 */
#include "engine/ui/RectLayout.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "support/WorldTest.hpp"

namespace {

using engine::Rect;
using engine::RectLayout;

void ExpectRect(const Rect& rect, glm::vec2 min, glm::vec2 size) {
  EXPECT_FLOAT_EQ(rect.min.x, min.x);
  EXPECT_FLOAT_EQ(rect.min.y, min.y);
  EXPECT_FLOAT_EQ(rect.size.x, size.x);
  EXPECT_FLOAT_EQ(rect.size.y, size.y);
}

struct PlacementCase {
  const char* name;
  RectLayout layout;
  glm::vec2 screen;
  glm::vec2 min;
  glm::vec2 size;
  friend void PrintTo(const PlacementCase& c, std::ostream* out) { *out << c.name; }
};

class PlacementTest : public testing::TestWithParam<PlacementCase> {};

TEST_P(PlacementTest, OnTheScreen) {
  const PlacementCase& c = GetParam();
  const Rect screen{glm::vec2(0.0f), c.screen};
  // The scale is the smaller of the two ratios to the reference: 1920 by 720 gives min(1.5, 1) =
  // 1, and 640 by 720 gives min(0.5, 1) = 0.5.
  ExpectRect(c.layout.Place(screen, RectLayout::ScaleFor(c.screen, {1280, 720})), c.min, c.size);
}

// Lower right, traced: the anchor is at (1280, 720), the offset leads to (1270, 710), and taking
// off the pivot's share of the size, (100, 50), leaves (1170, 660). A negative length becomes 0
// without touching the other one.
INSTANTIATE_TEST_SUITE_P(
    Anchors, PlacementTest,
    testing::Values(
        // Twice the reference size: every length doubles.
        PlacementCase{"UpperLeftAtDoubleSize",
                      {{0, 0}, {0, 0}, {10, 20}, {100, 50}},
                      {2560, 1440},
                      {20, 40},
                      {200, 100}},
        PlacementCase{
            "LowerRightCorner", {{1, 1}, {1, 1}, {-10, -10}, {100, 50}}, {1280, 720}, {1170, 660}, {100, 50}},
        // A wider screen keeps the scale of its height; the centre stays the centre.
        PlacementCase{"CentreOfAWiderScreen",
                      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
                      {1920, 720},
                      {860, 310},
                      {200, 100}},
        // A narrower screen scales by its width: half size, offset halved too.
        PlacementCase{"TopCentreOfANarrowScreen",
                      {{0.5f, 0}, {0.5f, 0}, {0, 30}, {200, 100}},
                      {640, 720},
                      {270, 15},
                      {100, 50}},
        PlacementCase{
            "NegativeSizeIsEmpty", {{0, 0}, {0, 0}, {0, 0}, {-50, 10}}, {1280, 720}, {0, 0}, {0, 10}}),
    [](const testing::TestParamInfo<PlacementCase>& named) { return std::string(named.param.name); });

TEST(RectLayoutScale, ReferenceThatIsNotPositiveCountsAsTheScreen) {
  EXPECT_FLOAT_EQ(RectLayout::ScaleFor({1280, 720}, {0, 0}), 1.0f);
  // A screen without width is not replaced by the reference: min(0, 1) = 0.
  EXPECT_FLOAT_EQ(RectLayout::ScaleFor({0, 720}, {1280, 720}), 0.0f);
}

TEST(RectContains, LeftAndTopEdgesInsideRightAndBottomOutside) {
  const Rect rect{{10, 20}, {100, 50}};
  EXPECT_TRUE(rect.Contains({10, 20}));
  EXPECT_TRUE(rect.Contains({109.9f, 69.9f}));
  // The right edge is 10 + 100 = 110 and already outside, so two rectangles that touch never both
  // contain a point on the shared edge.
  EXPECT_FALSE(rect.Contains({110, 40}));
  EXPECT_FALSE(rect.Contains({50, 70}));
}

class NestedLayoutTest : public WorldTest {};

TEST_F(NestedLayoutTest, ChildIsPlacedInTheNearestElementAboveIt) {
  engine::SceneObject& panel = world().CreateObject("Panel");
  auto& panelImage = panel.AddComponent<engine::Image>();
  panelImage.layout = {{1, 0}, {1, 0}, {-20, 20}, {400, 200}};
  // An object without an element in between does not count.
  engine::SceneObject& group = world().CreateObject("Group", &panel);
  auto& label = world().CreateObject("Label", &group).AddComponent<engine::Text>();
  label.layout = {{0, 1}, {0, 1}, {10, -10}, {100, 50}};

  ExpectRect(panelImage.ScreenRect({1280, 720}), {860, 20}, {400, 200});
  // The label hangs from the panel's lower left corner (860, 220): x is 860 + 10, y is 220 - 10 -
  // 50 = 160.
  ExpectRect(label.ScreenRect({1280, 720}), {870, 160}, {100, 50});
  // The scale applies once, not once per level: doubling twice would make the label 400 wide.
  ExpectRect(label.ScreenRect({2560, 1440}), {1740, 320}, {200, 100});
}

}  // namespace
