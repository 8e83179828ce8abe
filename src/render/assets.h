#pragma once

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QString>

namespace orbelia {

// The built-in pictures, looked up by name without regard to case:
// "earth" (the 1000 x 500 world map as JPEG bytes), "earth-source" (the
// 2048 x 1024 map it is made from), "night" (the city lights on the
// same grid, as JPEG bytes), "night-source" (the 2048 x 1024 lights they
// are made from), "phases", "moon1" ... "moon29".
// An unknown name gives an empty result. Safe from any thread.
QByteArray BuiltinJpeg(const QString& name);
QImage BuiltinImage(const QString& name);
// The same pictures four times as large ("phases" 588 x 224, "moon1" ...
// "moon29" 200 x 200), for maps larger than the window's.
QImage BuiltinLargeImage(const QString& name);

// The bundled Tahoma, registered with Qt once; the map's and the window's
// font: 8 points at 96 dots per inch, an 11-pixel height.
QFont MapFont();

}  // namespace orbelia
