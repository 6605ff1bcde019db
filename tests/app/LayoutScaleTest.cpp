#include "LayoutScale.h"

#include <gtest/gtest.h>

namespace
{
// A row like the window's server row: 250 layout pixels, 6 of them a gap.
constexpr int RowWidth = 250;
constexpr int Gap = 6;

bool RowHolds(const LayoutScale& scale, int textWidth)
{
    return textWidth + scale(Gap) <= scale(RowWidth);
}

// The smallest factor at which the measured text and the gap fit the row,
// each length rounded to the pixel as it is drawn; never below the start.
TEST(LayoutScaleTest, GrowsToTheSmallestFactorAtWhichTheRowHoldsItsText)
{
    const struct
    {
        const char* name;
        double start;
        int textWidth;
        double factor;
        int rowPixels;
    } cases[] = {
        {"fits_already", 1.0, 200, 1.0, 250},
        {"fits_to_the_pixel", 1.0, 244, 1.0, 250},
        {"one_pixel_more", 1.0, 245, 250.5 / 250, 251},
        {"a_larger_font_with_wider_text", 1.3, 400, 409.5 / 250, 410},
        // The gap has just rounded up at this row width: only the next
        // pixel of row width makes room.
        {"gap_rounded_up_within_the_row_pixel", 1.08334, 265, 271.5 / 250, 272},
        {"from_a_fractional_font_size", 1.137, 330, 337.5 / 250, 338},
        // 500.5 / 250 * 250 comes to a hair below 500.5 in a double.
        {"on_a_rounding_point_a_double_misses", 2.0, 489, 500.5 / 250, 501},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        LayoutScale scale(c.start);
        scale.GrowToFit(c.textWidth, RowWidth, Gap);
        EXPECT_NEAR(scale.Factor(), c.factor, 1e-5);
        EXPECT_EQ(scale(RowWidth), c.rowPixels);
        EXPECT_TRUE(RowHolds(scale, c.textWidth));
        if (scale.Factor() - 1e-5 > c.start)
        {
            EXPECT_FALSE(RowHolds(LayoutScale(scale.Factor() - 1e-5), c.textWidth));
        }
    }
}
} // namespace
