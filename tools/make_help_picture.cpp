// Makes the picture of the Help page: a screenshot of the program's own Settings page,
// taken from the real main window built offscreen with the default settings, with
// callouts that name what each control sets. The picture carries its words as well, for those
// who cannot see it: its heading as its "Title" text, its callouts in reading order as its
// "Description" text (the Help page's image gives them to the accessibility bus).
//
// Re-run: build/tools/make_help_picture resources/pictures/help.png
#include "calendar/form/Main.h"
#include "calendar/form/MainForm.h"
#include "platform/core/SysUtils.h"
#include "platform/ui/Form.h"

#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextLayout>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 760, kHeight = 1015;  // the picture's size
constexpr int kGrabScale = 2;                // the screenshot is taken at twice the size

const QColor kPaper(0xF5, 0xF7, 0xFB);
const QColor kNavy(0x1C, 0x35, 0x5A);
const QColor kLine(0x2F, 0x6F, 0xB5);
const QColor kText(0x33, 0x38, 0x40);

QFont Font(double pixels, bool bold) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(int(pixels));
    f.setBold(bold);
    return f;
}

// A callout's text: a bold name and a short description, wrapped to a width.
struct Label {
    QString name;
    QString text;
};

// The height a label takes when laid out at a width.
double LabelHeight(const Label& l, double width);

// Lays out text wrapped at a width from a top-left point; returns the height used.
double DrawWrapped(QPainter* p, const QString& text, const QFont& font, QPointF at, double width) {
    QTextLayout layout(text, font);
    QTextOption opt;
    opt.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(opt);
    layout.beginLayout();
    double y = 0;
    const double leading = QFontMetricsF(font).leading() + 2;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height() + leading;
    }
    layout.endLayout();
    if (p) layout.draw(p, at);
    return y - leading;
}

constexpr double kNameSize = 25, kTextSize = 19, kGap = 4;

double LabelHeight(const Label& l, double width) {
    return DrawWrapped(nullptr, l.name, Font(kNameSize, true), {}, width) + kGap +
           DrawWrapped(nullptr, l.text, Font(kTextSize, false), {}, width);
}

void DrawLabel(QPainter& p, const Label& l, QPointF at, double width) {
    p.setPen(kNavy);
    const double h = DrawWrapped(&p, l.name, Font(kNameSize, true), at, width);
    p.setPen(kText);
    DrawWrapped(&p, l.text, Font(kTextSize, false), at + QPointF(0, h + kGap), width);
}

// A leader line through the given points, a ring on the control and a dot at the label.
void DrawLeader(QPainter& p, const std::vector<QPointF>& points) {
    QPainterPath path(points.front());
    for (size_t i = 1; i < points.size(); ++i) path.lineTo(points[i]);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(kLine, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setBrush(Qt::white);
    p.setPen(QPen(kLine, 3));
    p.drawEllipse(points.front(), 6, 6);
    p.setBrush(kLine);
    p.setPen(Qt::NoPen);
    p.drawEllipse(points.back(), 4.5, 4.5);
}

}  // namespace

int main(int argc, char** argv) {
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("help.png");

    // The program in a home folder of its own, so that no settings file of the user's
    // counts: every setting has its default.
    QTemporaryDir home;
    if (!home.isValid()) return 1;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + "/.config").toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", QByteArray::number(kGrabScale));
    qputenv("QT_FONT_DPI", "96");
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Pelorand\u00AE"));

    plat::Application().CreateForm(MainForm);
    try {
        plat::Application().CreateRecordedForm();
    } catch (const plat::Exception& e) {
        std::fprintf(stderr, "make_help_picture: %s: %s\n", qPrintable(e.ClassName()), qPrintable(e.Message()));
        return 1;
    }
    TMainForm* f = MainForm;
    f->tabCtrl->SetActiveTab(f->tabSettings);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();

    // The page, and where its controls are on it.
    QWidget* page = f->tabSettings->Widget();
    const QPixmap shot = page->grab();
    auto rectOf = [&](plat::TControl* c) {
        return QRectF(c->Widget()->mapTo(page, QPoint(0, 0)), c->Widget()->size());
    };
    const QRectF save = rectOf(f->bSave), assignment = rectOf(f->cbPlt), paydays = rectOf(f->swPaydays),
                 showRDOs = rectOf(f->swDebitDays), title = rectOf(f->edAgency), a = rectOf(f->bAPlt),
                 b = rectOf(f->bBPlt), rdo = rectOf(f->bXPlt), ldtr = rectOf(f->bLdTr), bkgr = rectOf(f->bBkGr);
    const double cropHeight = std::min<double>(page->height(), std::max(ldtr.bottom(), bkgr.bottom()) + 34);
    const double pageWidth = page->width();
    plat::Application().Terminate();  // the page is gone from here on

    QImage img(kWidth, kHeight, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);

    // The paper: a rounded card.
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawRoundedRect(QRectF(0, 0, kWidth, kHeight), 22, 22);

    // The heading.
    constexpr double margin = 26;
    const QString heading = QStringLiteral("Settings"), subheading = QStringLiteral("What each control sets");
    p.setPen(kNavy);
    p.setFont(Font(36, true));
    p.drawText(QRectF(margin, 18, kWidth - 2 * margin, 50), Qt::AlignLeft | Qt::AlignVCenter, heading);
    p.setPen(kText);
    p.setFont(Font(21, false));
    p.drawText(QRectF(margin, 18, kWidth - 2 * margin, 50), Qt::AlignRight | Qt::AlignVCenter, subheading);
    img.setText(QStringLiteral("Title"), heading + QStringLiteral(": ") + subheading.toLower());
    QStringList words;  // the callouts, as they are read: down the right side, then down below
    auto say = [&words](const Label& l) { words << l.name + QStringLiteral(": ") + l.text + QLatin1Char('.'); };
    p.setPen(QPen(QColor(0xC9, 0xD3, 0xE0), 2));
    p.drawLine(QPointF(margin, 80), QPointF(kWidth - margin, 80));

    // The screenshot, cropped below the last control, in a frame with a soft shadow.
    constexpr double scale = 1.2;
    const QPointF origin(margin, 100);
    const QRectF frame(origin, QSizeF(pageWidth * scale, cropHeight * scale));
    for (int i = 6; i >= 1; --i) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x1C, 0x35, 0x5A, 10));
        p.drawRoundedRect(frame.adjusted(-i, -i + 3, i, i + 3), 10 + i, 10 + i);
    }
    {
        QPainterPath clip;
        clip.addRoundedRect(frame, 10, 10);
        p.save();
        p.setClipPath(clip);
        const QRectF source(0, 0, shot.width(), cropHeight * shot.devicePixelRatio());
        p.drawPixmap(frame, shot, source);
        p.restore();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0x9A, 0xA8, 0xBA), 1.5));
        p.drawPath(clip);
    }
    auto at = [&](double x, double y) { return origin + QPointF(x * scale, y * scale); };

    // Right of the screenshot: the controls whose right side is free.
    const double colLeft = frame.right() + 58, colWidth = kWidth - margin - colLeft;
    struct Side {
        QPointF anchor;
        Label label;
    };
    const Side side[] = {
        {at(save.right() - 12, save.center().y()), {"Save", "Keeps these settings for the next start"}},
        {at(assignment.right(), assignment.center().y()), {"Assignment", "Your sub-assignment; RDO for none"}},
        {at(paydays.right(), paydays.center().y()), {"Paydays", "Underlines the paydays"}},
        {at(showRDOs.right(), showRDOs.center().y()), {"Show RDOs", "Shows in each day whose day off it is"}},
        {at(title.right(), title.center().y()), {"Title", "The agency name in the title bar"}},
    };
    // Each leader runs right, down and right again; the lower the control, the earlier
    // its leader turns down, so that no two leaders cross.
    double y = frame.top() - 4;
    int n = 0;
    for (const Side& s : side) {
        const double h = LabelHeight(s.label, colWidth);
        const double top = std::max(y, s.anchor.y() - 16);
        const QPointF dot(colLeft - 12, top + 16);
        const double turn = frame.right() + 40 - 9 * n++;
        DrawLeader(p, {s.anchor, QPointF(turn, s.anchor.y()), QPointF(turn, dot.y()), dot});
        DrawLabel(p, s.label, QPointF(colLeft, top), colWidth);
        say(s.label);
        y = top + h + 18;
    }

    // Below the screenshot: the colour buttons. Each leader drops through a gap between
    // the buttons and turns right; the rightmost drop takes the highest row.
    struct Below {
        QPointF anchor;  // on the button, at the x of the gap below it
        Label label;
    };
    const double gapAB = (ldtr.right() + bkgr.left()) / 2;
    const double gapRDO = (bkgr.right() + rdo.right()) / 2;
    const double gapA = (a.left() + ldtr.left()) / 2;
    const Below below[] = {
        {at(gapRDO, rdo.bottom() - 1), {"RDO", "Colour of your own regular days off"}},
        {at(bkgr.center().x(), bkgr.bottom() - 1), {"BkGr", "Background colour of the bars and pages"}},
        {at(gapAB, b.bottom() - 1), {"B", "Colour of the B platoon's duty days"}},
        {at(ldtr.center().x(), ldtr.bottom() - 1), {"Ld / Tr", "Colour of the days outside the shown month"}},
        {at(gapA, a.bottom() - 1), {"A", "Colour of the A platoon's duty days"}},
    };
    const double stackLeft = at(gapRDO, 0).x() + 46, stackWidth = kWidth - margin - stackLeft;
    double rowTop = std::max(frame.bottom() + 26, y + 4);
    const double room = kHeight - 24 - rowTop;
    double total = 0;
    for (const Below& r : below) total += LabelHeight(r.label, stackWidth);
    const double spacing = std::max(12.0, (room - total) / 4);
    for (const Below& r : below) {
        const double h = LabelHeight(r.label, stackWidth);
        const QPointF dot(stackLeft - 12, rowTop + 16);
        DrawLeader(p, {r.anchor, QPointF(r.anchor.x(), dot.y()), dot});
        DrawLabel(p, r.label, QPointF(stackLeft, rowTop), stackWidth);
        say(r.label);
        rowTop += h + spacing;
    }
    if (rowTop - spacing > kHeight - 10) std::fprintf(stderr, "make_help_picture: the labels do not fit\n");
    p.end();
    // One paragraph: a reader of a picture's texts gives each of them as one line.
    img.setText(QStringLiteral("Description"), words.join(QLatin1Char(' ')));

    if (!img.save(out, "PNG")) {
        std::fprintf(stderr, "make_help_picture: cannot write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s %dx%d\n", qPrintable(out), img.width(), img.height());
    return 0;
}
