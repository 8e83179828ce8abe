#include "ui/window_style.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPalette>
#include <QToolTip>
#include <QWidget>

#include "render/assets.h"

namespace orbelia {
namespace {

// Shows every hint itself so that it stays for kHintShowMs, whatever the
// length of its text.
class HintTimer final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->toolTip().isEmpty()) return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), kHintShowMs);
    return true;
  }
};

}  // namespace

QFont WindowFont() { return MapFont(); }

void SetHintLook(QObject* owner) {
  QPalette palette = QToolTip::palette();
  palette.setColor(QPalette::ToolTipBase, QColor::fromRgb(kHintBackground));
  palette.setColor(QPalette::ToolTipText, Qt::black);
  palette.setColor(QPalette::Window, QColor::fromRgb(kHintBackground));
  palette.setColor(QPalette::WindowText, Qt::black);
  QToolTip::setPalette(palette);
  QToolTip::setFont(WindowFont());
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(new HintTimer(owner));
}

QPoint CentredTopLeft(const QRect& area, const QSize& size) {
  return {area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2};
}

}  // namespace orbelia
