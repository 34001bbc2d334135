#pragma once
// The docking layout: where each control of an area goes by its alignment and margins.
#include "platform/ui/Component.h"

#include <QRectF>

#include <vector>

namespace plat {

// Docks controls into an area by their alignments and margins: MostTop, then Top,
// Bottom, Left, Right, and Client (each Client sibling takes the same rest), Center in the
// whole area, none at its stored place.
void DockControls(const std::vector<TControl*>& controls, const QRectF& area);

}  // namespace plat
