/*
 * Checks how Image and Text treat values outside their range. SetFill() corrects the amount at
 * once, while a write through the field table keeps the number and leaves it to validation to
 * report it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UiTestSupport.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace rl {
namespace {

TEST(Image, DrawsTheFillAmountHeldToZeroToOne) {
  World world;
  auto* image = world.CreateObject("Bar")->AddComponent<Image>();
  // NaN compares false with every bound, so a plain clamp could let it through; it must come out
  // as 0.
  const struct {
    float amount;
    float drawn;
  } cases[] = {{0.0f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f},
               {1.5f, 1.0f}, {-0.5f, 0.0f},  {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amount);
    image->SetFill(c.amount);
    EXPECT_EQ(image->fill(), c.drawn);
  }
}

TEST(Image, ValidationNamesAFillAmountOutsideZeroToOne) {
  World world;
  test::WorldPaths paths(world);
  auto* image = world.CreateObject("Bar")->AddComponent<Image>();
  ASSERT_EQ(test::SetField(*image, "fillAmount", 0.5, paths), "");
  EXPECT_EQ(test::Problems(*image), "");
  // The write succeeds although 1.25 is out of range; only the validation after it complains.
  ASSERT_EQ(test::SetField(*image, "fillAmount", 1.25, paths), "");
  EXPECT_EQ(test::Problems(*image), "fillAmount: must be from 0 to 1, is 1.25");
}

TEST(Text, TextAndSizeAreFieldsThatScriptsCanReadAndWrite) {
  World world;
  test::WorldPaths paths(world);
  auto* label = world.CreateObject("Label")->AddComponent<Text>();
  const TypeInfo* type = test::UiTestTypes().Of(*label);
  ASSERT_NE(type, nullptr);
  ASSERT_EQ(test::SetField(*label, "text", "100", paths), "");
  EXPECT_EQ(type->Field("text")->get(*label, paths), Value("100"));
  // Types are strict: an integer is not turned into text, whereas a font size of 0 has the right
  // type and is stored.
  EXPECT_EQ(test::SetField(*label, "text", 100, paths), "expected a string, got an integer");
  ASSERT_EQ(test::SetField(*label, "fontSize", 0, paths), "");
  EXPECT_EQ(test::Problems(*label), "fontSize: must be at least 1, is 0");
}

}  // namespace
}  // namespace rl
