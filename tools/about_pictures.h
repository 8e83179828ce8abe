#pragma once

#include <QImage>
#include <QString>

#include <utility>
#include <vector>

namespace orbelia {

// The About window's and the products panel's pictures, drawn with
// QPainter, antialiased, with alpha; each with its path under assets/.
std::vector<std::pair<QString, QImage>> DrawAboutPictures();

}  // namespace orbelia
