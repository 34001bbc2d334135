/*
 * Places controls inside a rectangle by their alignment, one pass per alignment kind, each walking
 * the whole list in order. The MostTop, Top, Bottom, Left and Right passes each take their strip
 * from the remaining area (ax, ay, aw, ah) and shrink it, so later passes see only what is left.
 * Client fills that remainder; Center and None ignore it.
 */
#include "platform/ui/Docking.h"

namespace plat {

void DockControls(const std::vector<TControl*>& controls, const QRectF& area) {
    double ax = area.x(), ay = area.y(), aw = area.width(), ah = area.height();
    // Controls of one kind are placed in list order, so two Top controls stack in the order they
    // are listed.
    auto pass = [&](TAlignLayout kind, auto&& place) {
        for (TControl* c : controls)
            if (c->Align() == kind) place(c, c->Margins());
    };
    pass(TAlignLayout::MostTop, [&](TControl* c, const TBounds& m) {
        c->SetLayoutRect(QRectF(ax + m.Left, ay + m.Top, aw - m.Left - m.Right, c->Height()));
        // Both margins are consumed: a height of 30 with Top 2 and Bottom 3 moves ay down by 35.
        const double used = double(c->Height()) + m.Top + m.Bottom;
        ay += used;
        ah -= used;
    });
    pass(TAlignLayout::Top, [&](TControl* c, const TBounds& m) {
        c->SetLayoutRect(QRectF(ax + m.Left, ay + m.Top, aw - m.Left - m.Right, c->Height()));
        const double used = double(c->Height()) + m.Top + m.Bottom;
        ay += used;
        ah -= used;
    });
    pass(TAlignLayout::Bottom, [&](TControl* c, const TBounds& m) {
        // Bottom strips start at the remaining area's bottom edge and move upward, leaving ay
        // unchanged.
        c->SetLayoutRect(QRectF(ax + m.Left, ay + ah - m.Bottom - c->Height(), aw - m.Left - m.Right, c->Height()));
        ah -= double(c->Height()) + m.Top + m.Bottom;
    });
    pass(TAlignLayout::Left, [&](TControl* c, const TBounds& m) {
        // Left and Right strips get only the height left over after the top and bottom passes.
        c->SetLayoutRect(QRectF(ax + m.Left, ay + m.Top, c->Width(), ah - m.Top - m.Bottom));
        const double used = double(c->Width()) + m.Left + m.Right;
        ax += used;
        aw -= used;
    });
    pass(TAlignLayout::Right, [&](TControl* c, const TBounds& m) {
        c->SetLayoutRect(QRectF(ax + aw - m.Right - c->Width(), ay + m.Top, c->Width(), ah - m.Top - m.Bottom));
        aw -= double(c->Width()) + m.Left + m.Right;
    });
    pass(TAlignLayout::Client, [&](TControl* c, const TBounds& m) {
        // Client leaves the remaining area unchanged, which is why Client siblings overlap.
        c->SetLayoutRect(QRectF(ax + m.Left, ay + m.Top, aw - m.Left - m.Right, ah - m.Top - m.Bottom));
    });
    pass(TAlignLayout::Center, [&](TControl* c, const TBounds&) {
        // Margins are ignored here.
        c->SetLayoutRect(QRectF(area.x() + (area.width() - c->Width()) / 2,
                                area.y() + (area.height() - c->Height()) / 2, c->Width(), c->Height()));
    });
    pass(TAlignLayout::None, [&](TControl* c, const TBounds&) {
        c->SetLayoutRect(QRectF(c->X(), c->Y(), c->Width(), c->Height()));
    });
}

}  // namespace plat
