#pragma once

#include <QFont>
#include <QImage>
#include <QString>

namespace orbelia {

// A built-in picture with alpha by its path under assets/ without ".png":
// "about/icon", "about/logo", "about/home", "about/donate", "about/contact",
// "panel/close", "products/product0" ... "products/product14". Decoded with
// libpng on every call; an empty image when it is missing or broken.
QImage AboutPicture(const QString& name);

// The face the About window asks for as Arial: the bundled Liberation Sans
// (metric-compatible), at a pixel height, registered with Qt once.
QFont ArialFont(int pixelSize, bool bold = false, bool italic = false);

}  // namespace orbelia
