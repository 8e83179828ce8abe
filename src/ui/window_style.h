#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace orbelia {

// The one font of the window: the bundled Tahoma, 11 pixels high, so it
// does not grow with the screen's dots per inch.
QFont WindowFont();

inline constexpr QRgb kHintBackground = 0xFFE4E7ED;  // RGB(228, 231, 237)
inline constexpr int kHintShowMs = 10'000;

// The application's hint pop-ups: the hint background, the window font, and
// ten seconds on screen. Lives as long as owner.
void SetHintLook(QObject* owner);

// Where a window of `size` stands centred on `area`, to the pixel: the
// spare width and height split evenly, an odd pixel to the right and bottom
// (QRect::center rounds the centre down, one pixel off).
QPoint CentredTopLeft(const QRect& area, const QSize& size);

}  // namespace orbelia
