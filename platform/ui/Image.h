#pragma once
// The image: a picture fitted into its box.
#include "platform/ui/Component.h"

#include <QMap>
#include <QPixmap>

#include <optional>

namespace plat {

// A picture fitted into its box with its proportions kept (enlarged or reduced), at a given
// opacity; the scale-2 picture is drawn wherever the scale-1 picture would be enlarged in
// device pixels (a 2x screen, or a box larger than the picture). Loaded when first drawn.
// On the accessibility bus it is a graphic named by its picture's "Title" text and described
// by its "Description" text (texts the picture file holds; PNG text chunks).
class TImage : public TControl {
public:
    TImage();
    const char* ClassName() const override { return "TImage"; }
    void SetBitmap(const QString& path1x, const QString& path2x = QString());
    // The picture for a screen scale (1 or 2), loaded on demand.
    QPixmap Bitmap(double scale) const;
    // The scale-1 picture's size in layout units.
    QSizeF PictureSize() const;
    // Where the picture is drawn in the box: fitted, centred; empty without a picture.
    QRectF PictureRect() const;
    // The picture (1 or 2) that serves a drawing of that many device pixels.
    double SourceScale(const QSizeF& devicePixels) const;
    // A text the picture file holds under a key ("Title", "Description"); empty when it holds
    // none. Read from the file's header when first asked, not at start.
    QString PictureText(const QString& key) const;
    void SetProperty(const QString& name, const QVariant& value) override;

private:
    QString path1x_, path2x_;
    mutable QPixmap pix1x_, pix2x_;
    mutable std::optional<QMap<QString, QString>> texts_;
};

}  // namespace plat
