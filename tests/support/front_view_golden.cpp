// The golden front view comparison.
#include "support/front_view_golden.h"

#include <gtest/gtest.h>

// Gives the settings for a still front view and checks a drawn picture against the stored one,
// sizes first, then pixel differences.
SaverSettingsRecord FrontViewSettings()
{
    SaverSettingsRecord settings = DefaultSettings();
    settings.Rotation = 0;
    settings.Translation = 0;
    return settings;
}

void ExpectMatchesFrontViewGolden(const Picture& picture)
{
    Picture golden{};
    ASSERT_TRUE(LoadPicture(std::string(KV27_SOURCE_DIR) + "/tests/golden/front_view_128.ppm", golden));
    ASSERT_EQ(picture.width, golden.width);
    ASSERT_EQ(picture.height, golden.height);
    EXPECT_LT(MeanAbsDifference(picture, golden), 2.0);
    // Integer division: 128 x 128 / 100 gives 163, so at most 162 pixels may be off.
    EXPECT_LT(CountPixelsOff(picture, golden, 40), picture.width * picture.height / 100);
}
