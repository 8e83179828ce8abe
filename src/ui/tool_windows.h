#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

namespace orbelia {

// Where a tool window's frame opens (its top left corner), given the main
// window's frame, the map's rectangle in it, the tool's frame size and the
// available geometry of the main window's screen, all in screen pixels:
// beside the main window, to its right when that screen has room, else to
// its left, else over the window, as near its side as the screen allows,
// leaving the map's middle (and keepClear, a point that should stay in
// sight) clear. Always fully on the available geometry, as far as the tool
// fits on it.
QPoint ToolWindowPlace(const QRect& window, const QRect& map, const QSize& tool, const QRect& available,
                       std::optional<QPoint> keepClear = std::nullopt);

// Moves a tool window (the Eclipses, the sky, the card, About, "Go to
// Place...") to where ToolWindowPlace puts it beside owner. The map is
// owner's child named "PaintBox", or owner itself; keepClear is in screen
// pixels.
void PlaceToolWindow(QWidget& tool, const QWidget& owner, std::optional<QPoint> keepClear = std::nullopt);

// Escape closes the tool window, wherever in it the focus is (unless the
// widget with the focus takes the key itself).
void CloseOnEscape(QWidget& tool);

}  // namespace orbelia
