// Bar heights, grid item sizes and font sizes of the Calendar page.
#include "calendar/core/LayoutMath.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

constexpr float kTol = 1e-4f;

// The grid area as the page layout leaves it: the page less the four bars, in float steps.
float GridArea(float pageHeight, const TBarHeights& bars) {
    return pageHeight - bars.Toolbar - bars.MonthName - bars.DaysOfWeek - bars.Footer;
}

struct Layout {
    TBarHeights bars;
    float gridArea, dowItemW, dowItemH, calItemW, calItemH;
    TFontSizes fonts;
};

// One layout pass for a client area of width × height with a tab strip of the given height.
Layout LayOut(int width, int clientHeight, int tabStrip) {
    Layout l{};
    l.bars = BarHeights(clientHeight);
    l.gridArea = GridArea(static_cast<float>(clientHeight - tabStrip), l.bars);
    l.dowItemH = GridItemSize(l.bars.DaysOfWeek, 1);
    l.dowItemW = GridItemSize(static_cast<float>(width), 7);
    l.calItemH = GridItemSize(l.gridArea, 6);
    l.calItemW = GridItemSize(static_cast<float>(width), 7);
    l.fonts = FontSizes(l.bars.Toolbar, l.bars.MonthName, l.dowItemH, l.calItemH, l.bars.Footer);
    return l;
}

}  // namespace

TEST(LayoutMath, DesignSizeOfTheWindow) {
    // 378 × 564 client area, tab strip 49: a page of 515.
    const Layout l = LayOut(378, 564, 49);
    EXPECT_NEAR(l.bars.Toolbar, 35.25f, kTol);
    EXPECT_NEAR(l.bars.MonthName, 56.4f, kTol);
    EXPECT_NEAR(l.bars.DaysOfWeek, 35.25f, kTol);
    EXPECT_NEAR(l.bars.Footer, 47.0f, kTol);
    EXPECT_NEAR(l.gridArea, 341.1f, kTol);
    EXPECT_NEAR(l.dowItemW, 53.9857f, kTol);
    EXPECT_NEAR(l.dowItemH, 35.15f, kTol);
    EXPECT_NEAR(l.calItemW, 53.9857f, kTol);
    EXPECT_NEAR(l.calItemH, 56.8333f, kTol);
    EXPECT_NEAR(l.fonts.Toolbar, 14.1f, kTol);
    EXPECT_NEAR(l.fonts.Month, 28.2f, kTol);
    EXPECT_NEAR(l.fonts.DOW, 12.3025f, kTol);
    EXPECT_NEAR(l.fonts.Day, 28.4167f, kTol);
    EXPECT_NEAR(l.fonts.DayRDO, 25.575f, kTol);
    EXPECT_NEAR(l.fonts.RDO, 14.2083f, kTol);
    EXPECT_NEAR(l.fonts.Status, 11.75f, kTol);
}

struct BarCase {
    int clientHeight;
    float toolbar, month, dow, footer;
};

// Shown in the name of a failing case.
void PrintTo(const BarCase& c, std::ostream* os) { *os << "client height " << c.clientHeight; }

class BarHeightsOf : public ::testing::TestWithParam<BarCase> {};

TEST_P(BarHeightsOf, SixteenthTenthSixteenthTwelfthUnrounded) {
    const BarCase& c = GetParam();
    const TBarHeights b = BarHeights(c.clientHeight);
    EXPECT_NEAR(b.Toolbar, c.toolbar, kTol) << c.clientHeight;
    EXPECT_NEAR(b.MonthName, c.month, kTol) << c.clientHeight;
    EXPECT_NEAR(b.DaysOfWeek, c.dow, kTol) << c.clientHeight;
    EXPECT_NEAR(b.Footer, c.footer, kTol) << c.clientHeight;
    // The title bar and the day-name row are the same height.
    EXPECT_EQ(b.Toolbar, b.DaysOfWeek);
    // The font sizes of the bars: CH/40, CH/20, CH/48.
    const TFontSizes f = FontSizes(b.Toolbar, b.MonthName, 0, 0, b.Footer);
    EXPECT_NEAR(f.Toolbar, c.clientHeight / 40.0f, kTol) << c.clientHeight;
    EXPECT_NEAR(f.Month, c.clientHeight / 20.0f, kTol) << c.clientHeight;
    EXPECT_NEAR(f.Status, c.clientHeight / 48.0f, kTol) << c.clientHeight;
}

INSTANTIATE_TEST_SUITE_P(ClientHeights, BarHeightsOf,
                         ::testing::Values(BarCase{564, 35.25f, 56.4f, 35.25f, 47.0f},
                                           BarCase{618, 38.625f, 61.8f, 38.625f, 51.5f},
                                           BarCase{591, 36.9375f, 59.1f, 36.9375f, 49.25f},
                                           BarCase{7, 0.4375f, 0.7f, 0.4375f, 0.583333f},
                                           BarCase{0, 0.0f, 0.0f, 0.0f, 0.0f}));

TEST(LayoutMath, ItemSizeSubtractsTheTenthBeforeDividing) {
    EXPECT_NEAR(GridItemSize(378.0f, 7), 53.985714f, kTol);  // not 378 / 7 = 54
    EXPECT_NEAR(GridItemSize(341.1f, 6), 56.833333f, kTol);  // not 341.1 / 6 = 56.85
    EXPECT_NEAR(GridItemSize(35.25f, 1), 35.15f, kTol);
    // Seven items end a tenth short of the edge.
    EXPECT_NEAR(7 * GridItemSize(350.0f, 7), 349.9f, kTol);
}

TEST(LayoutMath, WidthAloneChangesOnlyTheItemWidths) {
    const Layout narrow = LayOut(300, 564, 49);
    const Layout wide = LayOut(500, 564, 49);
    EXPECT_NEAR(narrow.calItemW, 299.9f / 7, kTol);
    EXPECT_NEAR(wide.calItemW, 499.9f / 7, kTol);
    EXPECT_EQ(narrow.calItemH, wide.calItemH);
    EXPECT_EQ(narrow.fonts.Day, wide.fonts.Day);
    EXPECT_EQ(narrow.fonts.Toolbar, wide.fonts.Toolbar);
}

TEST(LayoutMath, GridFontsFollowTheItemHeight) {
    const TFontSizes f = FontSizes(10, 10, 20, 40, 10);
    EXPECT_NEAR(f.DOW, 7.0f, kTol);
    EXPECT_NEAR(f.Day, 20.0f, kTol);
    EXPECT_NEAR(f.DayRDO, 18.0f, kTol);
    EXPECT_NEAR(f.RDO, 10.0f, kTol);
    EXPECT_NEAR(f.Toolbar, 4.0f, kTol);
    EXPECT_NEAR(f.Month, 5.0f, kTol);
    EXPECT_NEAR(f.Status, 2.5f, kTol);
}

TEST(LayoutMath, TinyWindowGivesNegativeGridSizesWithoutFailing) {
    // Up to a client height of 70 (tab strip 49) the grid area is less than a tenth high.
    const Layout at70 = LayOut(378, 70, 49);
    EXPECT_NEAR(at70.gridArea, 21.0f - 4.375f - 7.0f - 4.375f - 5.833333f, kTol);
    EXPECT_LT(at70.calItemH, 0.0f);
    EXPECT_LT(at70.fonts.Day, 0.0f);
    EXPECT_LT(at70.fonts.DayRDO, 0.0f);
    EXPECT_LT(at70.fonts.RDO, 0.0f);
    EXPECT_NEAR(at70.fonts.Day, 0.5f * at70.calItemH, kTol);
    EXPECT_GT(at70.fonts.Toolbar, 0.0f);

    const Layout at71 = LayOut(378, 71, 49);
    EXPECT_GT(at71.calItemH, 0.0f);
    EXPECT_GT(at71.fonts.Day, 0.0f);

    const Layout at49 = LayOut(378, 49, 49);  // no page left at all
    EXPECT_LT(at49.gridArea, 0.0f);
    EXPECT_LT(at49.fonts.RDO, 0.0f);
}
