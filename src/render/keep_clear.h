#pragma once

// How a layer tells the labels placed after it where not to go: each layer
// that draws a mark or a text adds its box here, and the labels' layers
// (the cities, the path's label) stay off every box.

#include <QRect>
#include <QRectF>

#include <cmath>
#include <vector>

namespace orbelia {

struct KeepClear {
  // Texts and marks that nothing placed later may cover, not even a
  // place's dot: the grid's labels, the panel, the credit lines, the
  // eclipse's labels and its umbra, the path's label.
  std::vector<QRect> areas;
  // Marks drawn over the labels (the Sun, the Moon, the user's cross, the
  // path's ends): no label on one, though a place's dot may lie under one,
  // its label then beyond the mark.
  std::vector<QRect> marks;

  void area(const QRect& r) {
    if (!r.isEmpty()) areas.push_back(r);
  }
  // A box of unrounded pixels, by the pixels it touches.
  void area(const QRectF& r) { area(pixelsOf(r)); }
  void mark(const QRect& r) {
    if (!r.isEmpty()) marks.push_back(r);
  }
  void clear() {
    areas.clear();
    marks.clear();
  }
  bool operator==(const KeepClear&) const = default;

  static QRect pixelsOf(const QRectF& r) {
    if (r.isEmpty() || !std::isfinite(r.left()) || !std::isfinite(r.top()) || !std::isfinite(r.right()) ||
        !std::isfinite(r.bottom())) {
      return {};
    }
    constexpr double kReach = 1e8;  // far off the picture, and int still
    const auto clamp = [](double v) { return v < -kReach ? -kReach : (v > kReach ? kReach : v); };
    const int x0 = static_cast<int>(std::floor(clamp(r.left())));
    const int y0 = static_cast<int>(std::floor(clamp(r.top())));
    const int x1 = static_cast<int>(std::ceil(clamp(r.right())));
    const int y1 = static_cast<int>(std::ceil(clamp(r.bottom())));
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
  }
};

}  // namespace orbelia
