#pragma once

#include <QProxyStyle>

class QMenu;

namespace orbelia {

// The flat menu look of the window's popup menus: a 24-pixel icon column
// in RGB(214, 214, 214), light gradient item backgrounds, the selected item
// in RGB(232, 243, 255) inside a border of RGB(183, 219, 255), check marks
// in the highlight colour (a toggle's empty box when unchecked) and
// disabled items in silver.
class TXPMenu final : public QProxyStyle {
 public:
  TXPMenu();

  // Gives a menu this look (the menu does not own the style).
  void attach(QMenu* menu);

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override;
  QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                         const QWidget* widget) const override;
  int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override;
};

}  // namespace orbelia
