#include "ui/tool_windows.h"

#include <QKeyEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <array>

namespace orbelia {
namespace {

// The top left corner that keeps a box of the size inside area, moving it
// as little as it can; a box larger than the area keeps its top left inside.
QPoint Inside(QPoint at, const QSize& size, const QRect& area) {
  at.setX(std::max(area.left(), std::min(at.x(), area.left() + area.width() - size.width())));
  at.setY(std::max(area.top(), std::min(at.y(), area.top() + area.height() - size.height())));
  return at;
}

class EscapeCloses final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier) return false;
    static_cast<QWidget*>(watched)->close();
    return true;
  }
};

}  // namespace

QPoint ToolWindowPlace(const QRect& window, const QRect& map, const QSize& tool, const QRect& available,
                       std::optional<QPoint> keepClear) {
  const int right = window.left() + window.width();
  const QPoint beside[] = {{right, window.top()}, {window.left() - tool.width(), window.top()}};
  for (const QPoint& at : beside) {
    const QPoint inside = Inside(at, tool, available);
    if (inside.x() == at.x()) return inside;
  }
  // Over the window: beside it as far as the screen allows, right before
  // left, its top level with the window's or its bottom; the first that
  // leaves both points clear, else the first that leaves the map's middle
  // clear, else the one whose own middle is farthest from the map's.
  const int bottom = window.top() + window.height() - tool.height();
  const std::array<QPoint, 4> over = {
      Inside(beside[0], tool, available), Inside(beside[1], tool, available),
      Inside({beside[0].x(), bottom}, tool, available), Inside({beside[1].x(), bottom}, tool, available)};
  const QPoint middle = map.center();
  std::optional<QPoint> middleClear;
  QPoint farthest = over[0];
  long long farthestSquared = -1;
  for (const QPoint& at : over) {
    const QRect box(at, tool);
    if (!box.contains(middle)) {
      if (!keepClear || !box.contains(*keepClear)) return at;
      if (!middleClear) middleClear = at;
    }
    const QPoint d = box.center() - middle;
    const long long squared = static_cast<long long>(d.x()) * d.x() + static_cast<long long>(d.y()) * d.y();
    if (squared > farthestSquared) {
      farthestSquared = squared;
      farthest = at;
    }
  }
  return middleClear.value_or(farthest);
}

void PlaceToolWindow(QWidget& tool, const QWidget& owner, std::optional<QPoint> keepClear) {
  // The size that showing it would give it.
  if (!tool.testAttribute(Qt::WA_Resized)) tool.adjustSize();
  const QRect window = owner.frameGeometry();
  const QWidget* map = owner.findChild<QWidget*>(QStringLiteral("PaintBox"));
  const QRect mapRect = map != nullptr ? QRect(map->mapToGlobal(QPoint(0, 0)), map->size()) : window;
  // A window not yet shown has no frame: give it the main window's.
  QSize frame = tool.frameGeometry().size();
  if (frame == tool.size()) frame += window.size() - owner.size();
  const QScreen* screen = owner.screen();
  const QRect available = screen != nullptr ? screen->availableGeometry() : window;
  tool.move(ToolWindowPlace(window, mapRect, frame, available, keepClear));
}

void CloseOnEscape(QWidget& tool) { tool.installEventFilter(new EscapeCloses(&tool)); }

}  // namespace orbelia
