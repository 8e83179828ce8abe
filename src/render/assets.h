#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QString>

namespace orbelia {

// The built-in pictures, looked up by name without regard to case:
// "earth" (the world map as JPEG bytes), "night" (the city lights on the
// same grid, as JPEG bytes), "phases", "moon1" ... "moon29".
// An unknown name gives an empty result.
QByteArray BuiltinJpeg(const QString& name);
QImage BuiltinImage(const QString& name);

// The bundled Tahoma, registered with Qt once; the map's and the window's
// font: 8 points at 96 dots per inch, an 11-pixel height.
QFont MapFont();

}  // namespace orbelia
