// The Calendar page follows the window: bar heights, grid item sizes, font sizes, the
// six-by-seven cell grid, a window too short for the grid, and the order of start-up.
#include "support/FormFixture.h"

#include "platform/ui/QtColor.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <string>
#include <vector>

using namespace plat;

namespace {

constexpr double kTol = 1e-4;  // the values below are given to four decimals

}  // namespace

class LayoutTest : public FormTest {
protected:
    // Starts the window and gives it a client area of w x h.
    void StartAt(int w, int h) {
        StartForm();
        ResizeTo(w, h);
    }
    void ResizeTo(int w, int h) {
        F()->Window()->resize(w, h);
        Drain();
        ASSERT_EQ(F()->ClientWidth(), w);
        ASSERT_EQ(F()->ClientHeight(), h);
    }
};

TEST_F(LayoutTest, DescriptionSizeGivesTheDocumentedHeightsItemsAndFonts) {
    StartAt(378, 564);
    EXPECT_NEAR(F()->tabCalendar->Height(), 515, kTol);  // below the 49-high tab strip
    struct Row {
        const char* what;
        double actual, expected;
    };
    const Row rows[] = {
        {"title bar", F()->tbCalendar->Height(), 35.25},
        {"month bar", F()->loMonthName->Height(), 56.4},
        {"day-name row", F()->loDaysOfWeek->Height(), 35.25},
        {"footer", F()->loFooter->Height(), 47},
        {"grid area", F()->loCalendar->Height(), 341.1},
        {"day-name item width", F()->gloDOW->ItemWidth(), 53.9857},
        {"day-name item height", F()->gloDOW->ItemHeight(), 35.15},
        {"grid item width", F()->gloCal->ItemWidth(), 53.9857},
        {"grid item height", F()->gloCal->ItemHeight(), 56.8333},
        {"ToolbarFontSize", ToolbarFontSize, 14.1},
        {"MonthFontSize", MonthFontSize, 28.2},
        {"DOWFontSize", DOWFontSize, 12.3025},
        {"DayFontSize", DayFontSize, 28.4167},
        {"DayFontSizeRDO", DayFontSizeRDO, 25.575},
        {"RDOFontSize", RDOFontSize, 14.2083},
        {"StatusFontSize", StatusFontSize, 11.75},
        // The bars stack top to bottom: title, month, day names, grid, footer.
        {"month bar top", F()->loMonthName->Y(), 35.25},
        {"day-name row top", F()->loDaysOfWeek->Y(), 91.65},
        {"grid area top", F()->loCalendar->Y(), 126.9},
        {"footer top", F()->loFooter->Y(), 468},
        // The repaint after the layout applies the new sizes.
        {"day number size", DayNumber(10)->FontSize(), 28.4167},
        {"title size", F()->lblToolbar1->FontSize(), 14.1},
        {"month name size", F()->lblMonthName->FontSize(), 28.2},
    };
    for (const Row& r : rows) EXPECT_NEAR(r.actual, r.expected, kTol) << r.what;
}

TEST_F(LayoutTest, CellsFormSixRowsOfSevenAndDayNamesOneRow) {
    StartAt(378, 564);
    const double iw = F()->gloCal->ItemWidth(), ih = F()->gloCal->ItemHeight();
    EXPECT_NEAR(CellRect(6)->X(), 6 * 53.9857, 1e-3);  // the last of the first row
    EXPECT_NEAR(CellRect(6)->Y(), 0, kTol);
    EXPECT_NEAR(CellRect(7)->X(), 0, kTol);  // the first of the second row
    EXPECT_NEAR(CellRect(7)->Y(), 56.8333, kTol);
    for (int n = 0; n < 42; ++n) {
        SCOPED_TRACE(n);
        EXPECT_NEAR(CellRect(n)->X(), (n % 7) * iw, 1e-3);
        EXPECT_NEAR(CellRect(n)->Y(), (n / 7) * ih, 1e-3);
        EXPECT_NEAR(CellRect(n)->Width(), iw, kTol);
        EXPECT_NEAR(CellRect(n)->Height(), ih, kTol);
    }
    // The sixth row ends inside the grid area.
    EXPECT_LE(CellRect(41)->Y() + CellRect(41)->Height(), F()->gloCal->Height());
    TLabel* const names[] = {F()->lblDOW1, F()->lblDOW2, F()->lblDOW3, F()->lblDOW4,
                             F()->lblDOW5, F()->lblDOW6, F()->lblDOW7};
    for (int i = 0; i < 7; ++i) {
        EXPECT_NEAR(names[i]->X(), i * F()->gloDOW->ItemWidth(), 1e-3) << i;
        EXPECT_NEAR(names[i]->Y(), 0, kTol) << i;
    }
}

TEST_F(LayoutTest, GridRowMayEndExactlyAtTheRightEdge) {
    StartAt(378, 564);
    const float w = F()->gloCal->Width();
    ASSERT_EQ(w, 378.0f);
    F()->gloCal->SetItemWidth(w / 7);  // seven cells end exactly at the edge: still one row
    EXPECT_NEAR(CellRect(6)->X(), 6 * 54.0, kTol);
    EXPECT_NEAR(CellRect(6)->Y(), 0, kTol);
    EXPECT_NEAR(CellRect(7)->X(), 0, kTol);
    F()->gloCal->SetItemWidth(w / 7 + 0.01f);  // the seventh would end beyond it: a new row
    EXPECT_NEAR(CellRect(6)->X(), 0, kTol);
    EXPECT_NEAR(CellRect(6)->Y(), F()->gloCal->ItemHeight(), kTol);
}

TEST_F(LayoutTest, WidthChangeAloneChangesOnlyItemWidths) {
    StartAt(378, 564);
    const float bars[] = {F()->tbCalendar->Height(), F()->loMonthName->Height(), F()->loDaysOfWeek->Height(),
                          F()->loFooter->Height(), F()->loCalendar->Height()};
    const float items[] = {F()->gloDOW->ItemHeight(), F()->gloCal->ItemHeight()};
    const float fonts[] = {ToolbarFontSize, MonthFontSize,  DOWFontSize,   DayFontSize,
                           DayFontSizeRDO,  StatusFontSize, RDOFontSize};
    for (int w : {500, 260}) {
        SCOPED_TRACE(w);
        ResizeTo(w, 564);
        const float barsNow[] = {F()->tbCalendar->Height(), F()->loMonthName->Height(), F()->loDaysOfWeek->Height(),
                                 F()->loFooter->Height(), F()->loCalendar->Height()};
        const float itemsNow[] = {F()->gloDOW->ItemHeight(), F()->gloCal->ItemHeight()};
        const float fontsNow[] = {ToolbarFontSize, MonthFontSize,  DOWFontSize,   DayFontSize,
                                  DayFontSizeRDO,  StatusFontSize, RDOFontSize};
        for (size_t i = 0; i < std::size(bars); ++i) EXPECT_EQ(barsNow[i], bars[i]) << i;
        for (size_t i = 0; i < std::size(items); ++i) EXPECT_EQ(itemsNow[i], items[i]) << i;
        for (size_t i = 0; i < std::size(fonts); ++i) EXPECT_EQ(fontsNow[i], fonts[i]) << i;
        EXPECT_NEAR(F()->gloDOW->ItemWidth(), (w - 0.1) / 7, kTol);
        EXPECT_NEAR(F()->gloCal->ItemWidth(), (w - 0.1) / 7, kTol);
        EXPECT_NEAR(CellRect(7)->X(), 0, kTol);  // still seven to a row
        EXPECT_NEAR(CellRect(6)->X(), 6 * (w - 0.1) / 7, 1e-3);
    }
}

TEST_F(LayoutTest, ResizeRepaintsWithoutRecomputingTheGrid) {
    StartForm();
    FillGridDates(D(2012, 1, 20));
    RefreshCalendar(CurDate);
    const CalDatesArray january = GridDates;
    // A selected date outside the grid's month, and a new background, not yet shown.
    CurDate = D(2012, 3, 5);
    BkGrColor = 0xFF000080;
    ResizeTo(360, 700);
    EXPECT_EQ(GridDates, january);
    EXPECT_EQ(CurDate, D(2012, 3, 5));
    EXPECT_EQ(CellRect(3)->FillColor(), 0xFF000080u);
    EXPECT_EQ(F()->rectGloCal->FillColor(), 0xFF000080u);
    EXPECT_NEAR(DayNumber(3)->FontSize(), DayFontSize, 0.01);
}

TEST_F(LayoutTest, WindowTooShortForTheGridShowsNoCellAndFailsNothing) {
    StartForm();
    ResizeTo(350, 60);
    EXPECT_LT(F()->gloCal->ItemHeight(), 0);
    EXPECT_LT(DayFontSize, 0);
    EXPECT_LT(RDOFontSize, 0);
    for (int n = 0; n < 42; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(CellRect(n)->Widget()->height(), 0);
        EXPECT_EQ(DayNumber(n)->Widget()->height(), 0);
    }
    EXPECT_EQ(DayNumber(10)->FontSize(), 1.0f);  // a negative size shows as 1
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    // Back to a usable height: the cells show again.
    ResizeTo(350, 640);
    EXPECT_GT(CellRect(0)->Widget()->height(), 0);
    EXPECT_GT(CellRect(41)->Widget()->height(), 0);
    EXPECT_NEAR(DayNumber(10)->FontSize(), DayFontSize, 0.01);
}

// ---- font sizes at every font resolution

namespace {

// The height of the ink of a colour in a picture, in layout units: from the first row that
// holds a pixel close to it to the last; 0 when none does.
double InkHeight(const QImage& img, QRgb ink) {
    int first = -1, last = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (std::abs(qRed(p) - qRed(ink)) + std::abs(qGreen(p) - qGreen(ink)) + std::abs(qBlue(p) - qBlue(ink)) <
                200) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    return first < 0 ? 0 : (last - first + 1) / img.devicePixelRatio();
}

// Set in a child run of the test below: the file that the child writes its figures to.
constexpr char kInkFile[] = "PELORAND_TEST_INK_FILE";

}  // namespace

// A font size in layout units is drawn that many layout units high whatever font resolution
// the desktop sets: a day number and the title are as high at 72, 120 and 144 dots per inch
// as at 96. (Qt draws a resolution above 96 as 96 at a device pixel ratio; below 96 it is
// the font resolution alone.) The resolution is read as the application starts, so each of
// the others is measured by a child run of this test, started under a watchdog.
TEST_F(LayoutTest, FontSizesAreDrawnInLayoutUnitsAtEveryFontResolution) {
    StartForm();
    ShowDate(D(2024, 6, 6));  // 18 June (cell 23) is a day of the month, not the selected one
    TText* day = DayNumber(23);
    ASSERT_EQ(day->Text(), QStringLiteral("18"));
    ASSERT_GT(day->FontSize(), 20.0f);
    const QWidget* window = F()->Window();
    const double dpi = window->logicalDpiY() * window->devicePixelRatioF();
    const double dayInk = InkHeight(CellRect(23)->Widget()->grab().toImage(), ToQColor(day->Color()).rgb());
    const double titleInk = InkHeight(F()->lblToolbar1->Widget()->grab().toImage(),
                                   ToQColor(F()->lblToolbar1->FontColor()).rgb());
    EXPECT_GT(dayInk, 0);
    EXPECT_GT(titleInk, 0);

    if (qEnvironmentVariableIsSet(kInkFile)) {  // a child run: the parent compares
        QFile out(qEnvironmentVariable(kInkFile));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::number(dpi) + ' ' + QByteArray::number(dayInk) + ' ' + QByteArray::number(titleInk));
        return;
    }
    const ::testing::TestInfo* self = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=%1.%2").arg(self->test_suite_name(), self->name());
    for (int childDpi : {72, 120, 144}) {
        SCOPED_TRACE(childDpi);
        const QString file = HomeDir() + QStringLiteral("/ink-%1").arg(childDpi);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_FONT_DPI"), QString::number(childDpi));
        env.insert(QString::fromLatin1(kInkFile), file);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {filter});
        if (!child.waitForFinished(60000)) {  // a watchdog against a child that hangs
            child.kill();
            child.waitForFinished(10000);
            ADD_FAILURE() << "the child run did not end";
            continue;
        }
        const QByteArray log = child.readAll();
        ASSERT_EQ(child.exitCode(), 0) << log.toStdString();
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << log.toStdString();
        const QList<QByteArray> figures = in.readAll().split(' ');
        ASSERT_EQ(figures.size(), 3);
        EXPECT_DOUBLE_EQ(figures[0].toDouble(), childDpi) << "the child did not run at that resolution";
        EXPECT_NEAR(figures[1].toDouble(), dayInk, 1) << "day number at " << dpi << " dpi: " << dayInk;
        EXPECT_NEAR(figures[2].toDouble(), titleInk, 1) << "title at " << dpi << " dpi: " << titleInk;
    }
}

// ---- start-up order: creation, a layout pass before the window shows, one more on showing

namespace {

struct Step {
    const char* what;
    bool shown;
    int width, height;
    float dayFontAfter, toolbarFontAfter;
    float dayNumberSizeAfter;
    QString dayNumberTextAfter;
};

// The main window, reporting each run of its creation and resize handlers.
class TRecordingForm : public TMainForm {
public:
    static inline std::vector<Step> steps;
    TRecordingForm() { ::MainForm = this; }

protected:
    void RegisterBindings() override {
        TMainForm::RegisterBindings();
        Handler("FormCreate", [this](TObject* s) {
            FormCreate(s);
            steps.push_back(Now("create"));
        });
        Handler("FormResize", [this](TObject* s) {
            FormResize(s);
            steps.push_back(Now("resize"));
        });
    }

private:
    Step Now(const char* what) const {
        return {what, Shown(), ClientWidth(), ClientHeight(), DayFontSize, ToolbarFontSize, gT00->FontSize(),
                gT00->Text()};
    }
};
TRecordingForm* RecordingForm = nullptr;

}  // namespace

TEST_F(FormTest, StartUpCreatesThenLaysOutBeforeShowingAndAgainOnShowing) {
    TRecordingForm::steps.clear();
    Application().CreateForm(RecordingForm);
    Application().CreateRecordedForm();
    Drain();
    ASSERT_NE(RecordingForm, nullptr);
    const auto& s = TRecordingForm::steps;
    ASSERT_GE(s.size(), 3u);
    EXPECT_EQ(s.size(), 3u);
    // The creation handler repaints with all font sizes still zero (shown as 1).
    EXPECT_STREQ(s[0].what, "create");
    EXPECT_FALSE(s[0].shown);
    EXPECT_EQ(s[0].dayFontAfter, 0.0f);
    EXPECT_EQ(s[0].toolbarFontAfter, 0.0f);
    EXPECT_EQ(s[0].dayNumberSizeAfter, 1.0f);
    EXPECT_FALSE(s[0].dayNumberTextAfter.isEmpty());
    EXPECT_EQ(s[0].width, 350);
    EXPECT_EQ(s[0].height, 640);
    // Straight after it, a layout pass at the new size, before the window shows.
    EXPECT_STREQ(s[1].what, "resize");
    EXPECT_FALSE(s[1].shown);
    EXPECT_EQ(s[1].height, 640);
    EXPECT_FLOAT_EQ(s[1].toolbarFontAfter, 16.0f);  // 640 / 40
    EXPECT_GT(s[1].dayFontAfter, 1.0f);
    EXPECT_NEAR(s[1].dayNumberSizeAfter, s[1].dayFontAfter, 0.01);
    // Showing the window raises the resize handler once more.
    EXPECT_STREQ(s[2].what, "resize");
    EXPECT_TRUE(s[2].shown);
    EXPECT_EQ(s[2].height, 640);
    EXPECT_TRUE(RecordingForm->Window()->isVisible());
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
}
