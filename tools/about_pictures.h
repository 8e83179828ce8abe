#pragma once

#include <QImage>
#include <QPainter>
#include <QString>

#include <utility>
#include <vector>

namespace orbelia {

// The About window's and the products panel's pictures, drawn with
// QPainter, antialiased, with alpha; each with its path under assets/.
std::vector<std::pair<QString, QImage>> DrawAboutPictures();

// The program icon on a 128 x 128 canvas; scale the painter for other sizes.
// clip false: shapes are cut by path operations, for painters without clips.
void DrawProgramIcon(QPainter& p, bool clip = true);

}  // namespace orbelia
