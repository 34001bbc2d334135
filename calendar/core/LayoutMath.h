#pragma once
// Bar heights, grid item sizes and font sizes of the Calendar page, from the window's size.

struct TBarHeights {
    float Toolbar, MonthName, DaysOfWeek, Footer;
};
// CH/16, CH/10, CH/16, CH/12 in double, stored as float.
TBarHeights BarHeights(int clientHeight);

// (extent - 0.1) / count in double, stored as float.
float GridItemSize(float extent, int count);

struct TFontSizes {
    float Toolbar, Month, DOW, Day, DayRDO, RDO, Status;
};
// 0.4 toolbar, 0.5 month bar, 0.35 day-name item, 0.5/0.45/0.25 grid item, 0.25 footer.
TFontSizes FontSizes(float toolbarHeight, float monthHeight, float dowItemHeight, float calItemHeight,
                     float footerHeight);
