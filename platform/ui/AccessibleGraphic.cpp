#include "platform/ui/AccessibleGraphic.h"

#include "platform/ui/Image.h"

#include <QAccessibleWidget>

namespace plat {

namespace {

class GraphicAccessible : public QAccessibleWidget, public QAccessibleImageInterface {
public:
    GraphicAccessible(QWidget* widget, const TComponentLink<TImage>& image)
        : QAccessibleWidget(widget, QAccessible::Graphic), image_(image) {}

    // Named by the picture's title and described by its description, unless the window
    // description names or describes the image itself.
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return QString();
        QString s = QAccessibleWidget::text(t);
        if (!s.isEmpty() || (t != QAccessible::Name && t != QAccessible::Description)) return s;
        const TImage* i = image_.get();
        return i ? i->PictureText(QLatin1String(t == QAccessible::Name ? "Title" : "Description")) : QString();
    }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ImageInterface) return static_cast<QAccessibleImageInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // QAccessibleImageInterface: the picture as drawn, fitted into the box.
    QString imageDescription() const override { return text(QAccessible::Description); }
    QSize imageSize() const override { return PictureRect().size(); }
    QPoint imagePosition() const override { return PictureRect().topLeft(); }

private:
    // Where the picture is drawn, on the screen.
    QRect PictureRect() const {
        const TImage* i = image_.get();
        if (!i || !widget()) return QRect();
        const QRect r = i->PictureRect().toRect();
        return QRect(widget()->mapToGlobal(r.topLeft()), r.size());
    }

    TComponentLink<TImage> image_;
};

}  // namespace

QAccessibleInterface* NewGraphicAccessible(QWidget* widget, const TComponentLink<TImage>& image) {
    return new GraphicAccessible(widget, image);
}

}  // namespace plat
