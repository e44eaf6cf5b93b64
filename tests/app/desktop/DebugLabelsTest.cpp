// The debug view's labels never overlap one another and never cover the screen's panels: nearer
// ones keep their places, farther ones stack above them or are left out.
#include "app/desktop/DebugView.h"

#include <random>

#include <gtest/gtest.h>

namespace rl {
namespace {

bool Meet(const Box& a, const Box& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

const glm::vec2 kWindow{1280, 720};

TEST(PlaceLabels, TheNearestKeepsItsPlaceOthersStackAboveOrAreLeftOut) {
  // Five labels at one spot, the nearest given last; room to stack three above the first.
  std::vector<LabelSpot> spots;
  for (int i = 0; i < 5; ++i) spots.push_back({{640, 400}, {200, 26}, 50.0f - static_cast<float>(i)});
  const auto boxes = PlaceLabels(spots, {}, kWindow, 3);
  ASSERT_TRUE(boxes[4]);
  EXPECT_FLOAT_EQ(boxes[4]->y, 400 - 13) << "the nearest where its object is";
  for (int i = 3; i >= 1; --i) {
    ASSERT_TRUE(boxes[static_cast<size_t>(i)]) << i;
    EXPECT_FLOAT_EQ(boxes[static_cast<size_t>(i)]->y, 400 - 13 - static_cast<float>(4 - i) * 28)
        << "stacked by one label and a gap";
  }
  EXPECT_FALSE(boxes[0]) << "the farthest finds no room within three steps: left out";
}

TEST(PlaceLabels, PanelsAndTheWindowEdgeKeepLabelsOff) {
  const std::vector<Box> keepOut = {{1150, 24, 100, 100}, {0, 0, 300, 80}, {620, 340, 40, 40}};
  const std::vector<LabelSpot> spots = {
      {{1200, 70}, {120, 26}, 10},  // on the pause button, which reaches the top
      {{120, 40}, {120, 26}, 10},   // on the health
      {{640, 300}, {120, 26}, 10},  // free
      {{20, 300}, {120, 26}, 10},   // off the left edge
      {{640, 100}, {120, 26}, 10},  // free
      {{640, -40}, {120, 26}, 10},  // above the window
      {{640, 360}, {0, 0}, 10},     // no size: behind the eye
  };
  const auto boxes = PlaceLabels(spots, keepOut, kWindow);
  const bool want[] = {false, false, true, false, true, false, false};
  for (size_t i = 0; i < spots.size(); ++i) EXPECT_EQ(boxes[i].has_value(), want[i]) << i;
  // A label on the sight goes up clear of it.
  const auto onSight = PlaceLabels({{{640, 350}, {200, 26}, 10}}, keepOut, kWindow);
  ASSERT_TRUE(onSight[0]);
  EXPECT_LE(onSight[0]->y + onSight[0]->h, 340.0f);
}

TEST(PlaceLabels, NoTwoPlacedLabelsEverOverlapNorMeetAPanel) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> x(-100, 1380), y(-50, 770), w(60, 320), depth(1, 200);
  for (int round = 0; round < 50; ++round) {
    std::vector<LabelSpot> spots;
    for (int i = 0; i < 40; ++i) spots.push_back({{x(random), y(random)}, {w(random), 26}, depth(random)});
    const std::vector<Box> keepOut = {{x(random), y(random), 200, 120}, {1100, 20, 160, 160}};
    const auto boxes = PlaceLabels(spots, keepOut, kWindow);
    std::vector<Box> placed;
    for (const auto& b : boxes)
      if (b) placed.push_back(*b);
    ASSERT_FALSE(placed.empty());
    for (size_t i = 0; i < placed.size(); ++i) {
      for (const Box& k : keepOut) EXPECT_FALSE(Meet(placed[i], k));
      EXPECT_TRUE(placed[i].x >= 0 && placed[i].y >= 0 && placed[i].x + placed[i].w <= kWindow.x &&
                  placed[i].y + placed[i].h <= kWindow.y);
      for (size_t j = i + 1; j < placed.size(); ++j)
        EXPECT_FALSE(Meet(placed[i], placed[j])) << round << ": " << i << " and " << j;
    }
  }
}

}  // namespace
}  // namespace rl
