#pragma once

// Layout shared by the map's own files (map.cpp, map_base.cpp,
// map_draw_cache.cpp); nothing outside them includes it.

#include <QRgb>

namespace orbelia {

// Lengths are pixels of the window's 1000 x 500 map; the layers take them
// through MapGeometry::px, never as they stand.

// Every 15 degrees, the poles left out. The 180th meridian is the default
// map's seam, so only a turned map or another view shows it.
inline constexpr int kMeridianCount = 24;  // -165 ... 180
inline constexpr int kParallelCount = 11;  // -75 ... 75
inline constexpr int kFirstMeridian = -165;
inline constexpr int kFirstParallel = -75;
inline constexpr int kLabelGap = 2;  // between a label and the map's edge
inline constexpr int kTextRowY = 2;  // the text row's top

// The credit lines' corners, from the corner of the part that shows the map.
inline constexpr int kCreditX = 5;
inline constexpr int kCreditY = 2;
inline constexpr int kHomeX = 10;
inline constexpr int kHomeY = 15;

// The fixed texts (the text row, the credit lines, the meridians' labels
// along the bottom) are dark, for the day map's light ice.
inline constexpr QRgb kTextRowColor = qRgb(80, 80, 128);
// Where the night has darkened the ground under one, it is light over a
// shadow of its own instead, as the other labels over the Earth are: the
// map round the letters stays as the night drew it.
inline constexpr QRgb kNightTextColor = qRgb(190, 190, 230);
inline constexpr QRgb kNightShadowColor = qRgb(0, 0, 0);

// The moon pictures, moon1 ... moon29.
inline constexpr int kMoonPictureCount = 29;

}  // namespace orbelia
