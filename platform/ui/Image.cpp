/*
 * Draws a TImage's picture fitted and centred in its widget, choosing the scale-1 or scale-2 file
 * by how many device pixels the drawing covers. SetBitmap stores the paths and drops the cached
 * pixmaps and texts. Bitmap loads each pixmap on first request into mutable members, and
 * PictureText reads the file's text keys once. The widget reaches its control through a component
 * link, so a paint after the control is gone draws nothing.
 */
#include "platform/ui/Image.h"

#include "platform/ui/AccessibleFactory.h"
#include "platform/ui/AccessibleGraphic.h"

#include <QImageReader>
#include <QPainter>
#include <QWidget>

namespace plat {

class ImageWidget : public QWidget, public TAccessibleSource {
public:
    explicit ImageWidget(TImage* i) : i_(i) {}
    QAccessibleInterface* CreateAccessible() override { return NewGraphicAccessible(this, i_); }

protected:
    void paintEvent(QPaintEvent*) override {
        const TImage* i = i_.get();
        if (!i) return;
        const QRectF r = i->PictureRect();
        if (r.isEmpty()) return;
        // Box size times devicePixelRatioF gives the device pixels covered: a 100x50 rect at ratio
        // 2 needs 200x100, which picks the scale-2 file when the scale-1 picture is 100x50.
        const QPixmap pm = i->Bitmap(i->SourceScale(r.size() * devicePixelRatioF()));
        if (pm.isNull()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(i->Opacity());
        p.drawPixmap(r, pm, QRectF(pm.rect()));
    }

private:
    TComponentLink<TImage> i_;
};

TImage::TImage() { SetWidget(new ImageWidget(this)); }

void TImage::SetBitmap(const QString& path1x, const QString& path2x) {
    path1x_ = path1x;
    path2x_ = path2x;
    pix1x_ = QPixmap();
    pix2x_ = QPixmap();
    texts_.reset();
    Repaint();
}

QString TImage::PictureText(const QString& key) const {
    if (!texts_) {
        texts_.emplace();
        // The scale-1 picture's texts, else the scale-2 picture's.
        for (const QString& path : {path1x_, path2x_}) {
            if (path.isEmpty()) continue;
            QImageReader reader(path);
            for (const QString& k : reader.textKeys()) texts_->insert(k, reader.text(k));
            if (!texts_->isEmpty()) break;
        }
    }
    return texts_->value(key);
}

QPixmap TImage::Bitmap(double scale) const {
    // Anything above 1.5 counts as scale 2. If the scale-2 file fails to load, the pixmap stays
    // null, so the load is tried again on the next call and the scale-1 picture is returned
    // meanwhile.
    if (scale > 1.5 && !path2x_.isEmpty()) {
        if (pix2x_.isNull()) {
            pix2x_.load(path2x_);
            // Ratio 2 makes the pixmap's size in layout units half its pixel size, which
            // PictureSize divides back out.
            pix2x_.setDevicePixelRatio(2);
        }
        if (!pix2x_.isNull()) return pix2x_;
    }
    if (pix1x_.isNull() && !path1x_.isEmpty()) pix1x_.load(path1x_);
    return pix1x_;
}

QSizeF TImage::PictureSize() const {
    QPixmap pm = Bitmap(1);
    if (pm.isNull()) pm = Bitmap(2);
    if (pm.isNull()) return QSizeF();  // no picture (a null pixmap's scale is 0)
    return QSizeF(pm.size()) / pm.devicePixelRatioF();
}

QRectF TImage::PictureRect() const {
    const QSizeF box = widget_ ? QSizeF(widget_->size()) : QSizeF();
    const QSizeF picture = PictureSize();
    if (picture.isEmpty() || box.isEmpty()) return QRectF();
    // Fitted: as large as the box allows with the proportions kept, enlarged as well as reduced.
    const QSizeF fitted = picture.scaled(box, Qt::KeepAspectRatio);
    return QRectF((box.width() - fitted.width()) / 2, (box.height() - fitted.height()) / 2, fitted.width(),
                  fitted.height());
}

double TImage::SourceScale(const QSizeF& devicePixels) const {
    // The scale-1 picture serves as long as it is not enlarged; past that the scale-2
    // picture holds the detail.
    const QPixmap pm1 = Bitmap(1);
    if (path2x_.isEmpty() || pm1.isNull()) return 1;
    return devicePixels.width() > pm1.width() + 0.5 || devicePixels.height() > pm1.height() + 0.5 ? 2 : 1;
}

void TImage::SetProperty(const QString& name, const QVariant& v) {
    if (name == QLatin1String("Bitmap")) SetBitmap(v.toString(), path2x_);
    else if (name == QLatin1String("Bitmap2x")) SetBitmap(path1x_, v.toString());
    else if (name == QLatin1String("WrapMode")) {
        if (v.toString() != QLatin1String("Fit")) UnknownProperty(name + QLatin1Char('=') + v.toString());
    } else TControl::SetProperty(name, v);
}

}  // namespace plat
