// Draws the Pelorand emblem of the About page: a red roundel with a flame over a calendar
// sheet, and a blue ribbon with the word "Pelorand" across it. Drawn in vector shapes at
// each scale, so the 2x picture is as sharp as the 1x one.
//
// Re-run: build/tools/make_logo resources/pictures   (writes logo.png and logo@2x.png)
#include <QCoreApplication>
#include <QDir>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace {

constexpr double kWidth = 250, kHeight = 212;  // the logo's size at scale 1

const QColor kRed(0xA8, 0x1F, 0x1A);
const QColor kRedDark(0x7A, 0x12, 0x10);
const QColor kGold(0xE3, 0xA8, 0x2B);
const QColor kCream(0xFF, 0xF7, 0xE8);
const QColor kNavy(0x1C, 0x35, 0x5A);
const QColor kNavyDark(0x10, 0x22, 0x3D);
const QColor kInk(0x2A, 0x2A, 0x2E);

// One tongue of flame: a teardrop from a base point up to its tip, leaning by `lean`.
QPainterPath Tongue(QPointF base, double width, double height, double lean) {
    QPainterPath p;
    const QPointF tip(base.x() + lean, base.y() - height);
    p.moveTo(base.x() - width / 2, base.y());
    p.cubicTo(base.x() - width * 0.75, base.y() - height * 0.45, tip.x() - width * 0.1, tip.y() + height * 0.35,
              tip.x(), tip.y());
    p.cubicTo(tip.x() + width * 0.25, tip.y() + height * 0.4, base.x() + width * 0.8, base.y() - height * 0.4,
              base.x() + width / 2, base.y());
    p.closeSubpath();
    return p;
}

// The flame: three tongues joined over a rounded foot.
QPainterPath Flame(QPointF foot, double scale) {
    QPainterPath p;
    p.addPath(Tongue(foot, 34 * scale, 58 * scale, 2 * scale));
    p.addPath(Tongue(foot + QPointF(-13 * scale, 2 * scale), 20 * scale, 36 * scale, -9 * scale));
    p.addPath(Tongue(foot + QPointF(13 * scale, 2 * scale), 20 * scale, 40 * scale, 8 * scale));
    p.addEllipse(QRectF(foot.x() - 19 * scale, foot.y() - 16 * scale, 38 * scale, 24 * scale));
    return p.simplified();
}

void DrawCalendarSheet(QPainter& p, const QRectF& r) {
    // The sheet with a red header band and two binder rings.
    QPainterPath sheet;
    sheet.addRoundedRect(r, 6, 6);
    p.setPen(QPen(kInk, 3));
    p.setBrush(Qt::white);
    p.drawPath(sheet);

    QPainterPath header;
    header.addRoundedRect(QRectF(r.left(), r.top(), r.width(), 16), 6, 6);
    header.addRect(QRectF(r.left(), r.top() + 8, r.width(), 8));
    p.setPen(Qt::NoPen);
    p.setBrush(kRed);
    p.drawPath(header.simplified());
    p.setPen(QPen(kInk, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(sheet);

    for (double x : {r.left() + r.width() * 0.28, r.left() + r.width() * 0.72}) {
        p.setPen(QPen(kInk, 2));
        p.setBrush(kGold);
        p.drawRoundedRect(QRectF(x - 4, r.top() - 7, 8, 15), 3, 3);
    }

    // A grid of day squares: four columns, three rows; the platoon days in two tones.
    const double gx = r.left() + 9, gy = r.top() + 23;
    const double cw = (r.width() - 18) / 4, ch = (r.height() - 30) / 3;
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 4; ++col) {
            const bool a = ((row * 4 + col) / 2) % 2 == 0;  // two days A, two days B
            const QRectF cell(gx + col * cw + 1.5, gy + row * ch + 1.5, cw - 3, ch - 3);
            p.setPen(Qt::NoPen);
            p.setBrush(a ? QColor(0xE9, 0xC4, 0xC0) : QColor(0xC3, 0xCF, 0xE2));
            p.drawRoundedRect(cell, 1.5, 1.5);
        }
    }
}

void DrawRibbon(QPainter& p, double cx, double y, double width, double height) {
    const double left = cx - width / 2, right = cx + width / 2;
    // The tails behind, folded back and notched.
    const double tail = 34, drop = 9, notch = 10;
    for (int side : {-1, 1}) {
        const double edge = side < 0 ? left + 16 : right - 16;
        const double out = edge + side * tail;
        QPainterPath t;
        t.moveTo(edge, y + drop);
        t.lineTo(out, y + drop);
        t.lineTo(out - side * notch, y + drop + height / 2);
        t.lineTo(out, y + drop + height);
        t.lineTo(edge, y + drop + height);
        t.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(kNavyDark);
        p.drawPath(t);
        // The fold: a small dark triangle where the tail turns under the band.
        QPainterPath fold;
        fold.moveTo(edge, y + height);
        fold.lineTo(edge + side * 16, y + height);
        fold.lineTo(edge + side * 16, y + drop + height);
        fold.closeSubpath();
        p.setBrush(QColor(0x08, 0x14, 0x26));
        p.drawPath(fold);
    }
    // The band itself, slightly arched.
    QPainterPath band;
    const double arch = 6;
    band.moveTo(left + 16 - 16, y);
    band.quadTo(cx, y - arch, right, y);
    band.lineTo(right, y + height);
    band.quadTo(cx, y + height - arch, left, y + height);
    band.closeSubpath();
    QLinearGradient g(0, y, 0, y + height);
    g.setColorAt(0, kNavy.lighter(118));
    g.setColorAt(1, kNavy);
    p.setBrush(g);
    p.setPen(QPen(kGold, 2));
    p.drawPath(band);
}

void DrawEmblem(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPointF c(kWidth / 2, 100);
    const double r = 92;

    // The roundel: a red ring with a gold rule inside and a cream field.
    QRadialGradient ring(c, r);
    ring.setColorAt(0.80, kRed);
    ring.setColorAt(1.0, kRedDark);
    p.setPen(Qt::NoPen);
    p.setBrush(ring);
    p.drawEllipse(c, r, r);
    p.setBrush(kCream);
    p.drawEllipse(c, r - 15, r - 15);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGold, 3));
    p.drawEllipse(c, r - 19, r - 19);

    // Small gold studs around the ring.
    p.setPen(Qt::NoPen);
    p.setBrush(kGold);
    for (int i = 0; i < 24; ++i) {
        if (i >= 5 && i <= 7) continue;  // hidden behind the ribbon
        const double a = (i * 15.0 + 7.5) * 3.14159265358979 / 180.0;
        const QPointF s(c.x() + std::cos(a) * (r - 7.5), c.y() + std::sin(a) * (r - 7.5));
        p.drawEllipse(s, 2.1, 2.1);
    }

    // The calendar sheet, and the flame rising from behind it.
    const QRectF sheet(c.x() - 38, c.y() - 14, 76, 58);
    QPainterPath flame = Flame(QPointF(c.x(), c.y() - 6), 1.0);
    QLinearGradient fire(0, c.y() - 70, 0, c.y());
    fire.setColorAt(0, QColor(0xFF, 0xB3, 0x2E));
    fire.setColorAt(1, QColor(0xE8, 0x4A, 0x1B));
    p.setPen(QPen(kRedDark, 2.2));
    p.setBrush(fire);
    p.drawPath(flame);
    QPainterPath core = Flame(QPointF(c.x(), c.y() - 6), 0.55);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xE0, 0x6A));
    p.drawPath(core);
    DrawCalendarSheet(p, sheet);

    // The ribbon with the word.
    const double ribbonY = c.y() + 52, ribbonH = 38;
    DrawRibbon(p, c.x(), ribbonY, 214, ribbonH);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(27);
    f.setBold(true);
    f.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    p.setFont(f);
    const QRectF textBox(c.x() - 100, ribbonY - 3, 200, ribbonH);
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(textBox.translated(0, 1.5), Qt::AlignCenter, QStringLiteral("Pelorand"));
    p.setPen(Qt::white);
    p.drawText(textBox, Qt::AlignCenter, QStringLiteral("Pelorand"));
}

bool Write(const QString& dir, const QString& name, int scale) {
    QImage img(int(kWidth * scale), int(kHeight * scale), QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.scale(scale, scale);
        DrawEmblem(p);
    }
    const QString path = QDir(dir).filePath(name);
    if (!img.save(path, "PNG")) {
        std::fprintf(stderr, "make_logo: cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s %dx%d\n", qPrintable(path), img.width(), img.height());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);
    const bool ok = Write(dir, QStringLiteral("logo.png"), 1) && Write(dir, QStringLiteral("logo@2x.png"), 2);
    return ok ? 0 : 1;
}
