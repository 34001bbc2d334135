// make_icon LOGO SIZE OUT: the logo picture fitted (proportions kept, centred, smooth
// scaling) into a transparent SIZE x SIZE square, written as PNG to OUT. Makes the
// program's icons for the desktop from the same picture as its About page.
// make_icon --bounds PICTURE: prints "WIDTH HEIGHT" of the picture and the box of its
// visible (not fully transparent) pixels "LEFT TOP RIGHT BOTTOM" (checks of the install).
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

int PrintBounds(const char* path) {
    const QImage image = QImage(QString::fromLocal8Bit(path)).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) {
        std::fprintf(stderr, "make_icon: cannot read %s\n", path);
        return 1;
    }
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(line[x]) == 0) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    std::printf("%d %d %d %d %d %d\n", image.width(), image.height(), left, top, right, bottom);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--bounds") return PrintBounds(argv[2]);
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_icon LOGO SIZE OUT | make_icon --bounds PICTURE\n");
        return 2;
    }
    const QString logoPath = QString::fromLocal8Bit(argv[1]);
    const int size = std::atoi(argv[2]);
    const QString outPath = QString::fromLocal8Bit(argv[3]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "make_icon: size %s is not within 16..1024\n", argv[2]);
        return 2;
    }
    QImage logo(logoPath);
    if (logo.isNull()) {
        std::fprintf(stderr, "make_icon: cannot read %s\n", argv[1]);
        return 1;
    }
    logo = logo.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    logo.setDevicePixelRatio(1.0);  // "@2x" in the name gives it ratio 2: it would be drawn at half size

    // Halving steps first, then one smooth step: a large shrink in one go loses fine lines.
    QSize target = logo.size().scaled(size, size, Qt::KeepAspectRatio);
    while (logo.width() >= 2 * target.width() && logo.height() >= 2 * target.height())
        logo = logo.scaled(logo.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage fitted = logo.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.drawImage((size - fitted.width()) / 2, (size - fitted.height()) / 2, fitted);
    p.end();

    QDir().mkpath(QFileInfo(outPath).absolutePath());
    if (!icon.convertToFormat(QImage::Format_ARGB32).save(outPath, "PNG")) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
