#pragma once

#include <QColor>
#include <QFont>
#include <QObject>

namespace orbelia {

// The one font of the window: the bundled Tahoma, 11 pixels high, so it
// does not grow with the screen's dots per inch.
QFont WindowFont();

inline constexpr QRgb kHintBackground = 0xFFE4E7ED;  // RGB(228, 231, 237)
inline constexpr int kHintShowMs = 10'000;

// The application's hint pop-ups: the hint background, the window font, and
// ten seconds on screen. Lives as long as owner.
void SetHintLook(QObject* owner);

}  // namespace orbelia
