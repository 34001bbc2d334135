// Drawn text on the screen: a text shape and a label told something new by a stored property
// show it at the next paint, not only when something else makes them paint again.
#include "platform/ui/Shapes.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The columns of the window, as its screen shows it, that hold dark ink.
std::pair<int, int> InkColumns(QWidget& window) {
    const QImage shown = window.screen()->grabWindow(window.winId()).toImage();
    int first = -1, last = -1;
    for (int x = 0; x < shown.width(); ++x)
        for (int y = 0; y < shown.height(); ++y)
            if (qGray(shown.pixel(x, y)) < 100) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return {first, last};
}

// Lets the event loop run until the condition holds, for 5 s at the most.
bool Eventually(const std::function<bool()>& condition) {
    QDeadlineTimer limit(5000);
    while (!condition()) {
        if (limit.hasExpired()) return false;
        QTest::qWait(10);
    }
    return true;
}

}  // namespace

// A new alignment, set as a stored property, moves the text on the screen by itself.
template <class T>
void ShowsStoredSettingsAtTheNextPaint() {
    QWidget window;
    window.setPalette(QPalette(Qt::white));
    window.setAutoFillBackground(true);
    window.resize(300, 60);
    T text;
    text.SetParentControl(nullptr, &window);
    text.SetSize(300, 60);
    text.SetProperty(QStringLiteral("Text"), QStringLiteral("WWWW"));
    text.SetFontSize(20);
    text.SetProperty(QStringLiteral("HorzAlign"), QStringLiteral("Leading"));
    window.show();
    // Once active, the window has nothing else to paint again for.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_TRUE(Eventually([&] { return InkColumns(window).first >= 0 && InkColumns(window).first < 20; }));

    text.SetProperty(QStringLiteral("HorzAlign"), QStringLiteral("Trailing"));
    EXPECT_TRUE(Eventually([&] { return InkColumns(window).second > 280; })) << "the text did not move to the right edge";
    text.SetProperty(QStringLiteral("FontStyle"), QStringLiteral("fsBold"));
    text.SetProperty(QStringLiteral("WordWrap"), true);
    text.SetProperty(QStringLiteral("VertAlign"), QStringLiteral("Leading"));
    EXPECT_EQ(text.FontStyle(), plat::TFontStyles(plat::fsBold));
    EXPECT_TRUE(text.WordWrap());
}

TEST(TextOnScreen, StoredTextSettingsShowAtTheNextPaint) {
    {
        SCOPED_TRACE("text shape");
        ShowsStoredSettingsAtTheNextPaint<plat::TText>();
    }
    {
        SCOPED_TRACE("label");
        ShowsStoredSettingsAtTheNextPaint<plat::TLabel>();
    }
}
