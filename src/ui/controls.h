#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

#include <functional>

#include "ui/animation.h"

namespace orbelia {

// A component's Tag: an integer a handler reads to tell senders apart or
// to keep a setting.
int Tag(const QObject* object);
void SetTag(QObject* object, int tag);

// A label that reports mouse presses with the buttons held and the keys.
class StepLabel final : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 signals:
  void pressed(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

// A readout that reports double clicks.
class ReadoutLabel final : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 signals:
  void doubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// A date/time editor: digits only, and an exit signal when the focus moves
// to another control of the window (not when a popup opens or the window
// loses the focus).
class DateTimeEdit final : public QLineEdit {
  Q_OBJECT
 public:
  explicit DateTimeEdit(QWidget* parent = nullptr);
 signals:
  void exited();

 protected:
  void focusOutEvent(QFocusEvent* event) override;
};

// The map's paint box: its paint handler does all the drawing; the mouse
// handlers get the button and the position in the box's pixels. Moves
// are reported with no button held too.
class MapPaintBox final : public QWidget {
 public:
  explicit MapPaintBox(QWidget* parent = nullptr);
  std::function<void(QPainter&)> onPaint;
  std::function<void(Qt::MouseButton, QPointF)> onMouseDown;
  std::function<void(Qt::MouseButtons, QPointF)> onMouseMove;
  std::function<void(Qt::MouseButton)> onMouseUp;
  std::function<void(Qt::MouseButton, QPointF)> onDoubleClick;
  std::function<void()> onLeave;  // the pointer left the box

 protected:
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// An up-down control of its own position 0..kMaxSpeedIndex, not attached to
// any editor. Each press reports its direction, none at the ends; the
// position follows. Arrow keys work while it has the focus.
class UpDownControl final : public QWidget {
  Q_OBJECT
 public:
  explicit UpDownControl(QWidget* parent = nullptr);
  int position() const { return position_; }
  QToolButton* upButton() const { return up_; }
  QToolButton* downButton() const { return down_; }
  void press(bool up);
 signals:
  void changingEx(orbelia::UpDownDirection direction);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QToolButton* up_;
  QToolButton* down_;
  int position_ = 0;
};

}  // namespace orbelia
