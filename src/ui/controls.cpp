#include "ui/controls.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>

namespace orbelia {

int Tag(const QObject* object) { return object->property("Tag").toInt(); }
void SetTag(QObject* object, int tag) { object->setProperty("Tag", tag); }

void StepLabel::mousePressEvent(QMouseEvent* event) {
  emit pressed(event->buttons() | event->button(), event->modifiers());
  event->accept();
}

void ReadoutLabel::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit doubleClicked();
  event->accept();
}

DateTimeEdit::DateTimeEdit(QWidget* parent) : QLineEdit(parent) {
  setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
}

void DateTimeEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) emit exited();
}

MapPaintBox::MapPaintBox(QWidget* parent) : QWidget(parent) {
  // The picture covers every pixel: no background to clear first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(true);
}

void MapPaintBox::leaveEvent(QEvent* event) {
  if (onLeave) onLeave();
  QWidget::leaveEvent(event);
}

void MapPaintBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (onPaint) onPaint(painter);
}

void MapPaintBox::mousePressEvent(QMouseEvent* event) {
  if (onMouseDown) onMouseDown(event->button(), event->position());
  event->accept();
}

void MapPaintBox::mouseMoveEvent(QMouseEvent* event) {
  if (onMouseMove) onMouseMove(event->buttons(), event->position());
  event->accept();
}

void MapPaintBox::mouseReleaseEvent(QMouseEvent* event) {
  if (onMouseUp) onMouseUp(event->button());
  event->accept();
}

void MapPaintBox::mouseDoubleClickEvent(QMouseEvent* event) {
  if (onDoubleClick) onDoubleClick(event->button(), event->position());
  event->accept();
}

UpDownControl::UpDownControl(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* b : {up_, down_}) {
    b->setFocusPolicy(Qt::NoFocus);
    b->setIconSize(QSize(7, 7));
  }
  connect(up_, &QToolButton::clicked, this, [this] { press(true); });
  connect(down_, &QToolButton::clicked, this, [this] { press(false); });
  setFocusPolicy(Qt::TabFocus);
}

void UpDownControl::press(bool up) {
  const UpDownDirection direction = DirectionOfPress(position_, up);
  if (direction == UpDownDirection::Up) ++position_;
  if (direction == UpDownDirection::Down) --position_;
  emit changingEx(direction);
}

void UpDownControl::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
    press(event->key() == Qt::Key_Up);
    return;
  }
  QWidget::keyPressEvent(event);
}

void UpDownControl::resizeEvent(QResizeEvent*) {
  const int half = height() / 2;
  up_->setGeometry(0, 0, width(), half);
  down_->setGeometry(0, half, width(), height() - half);
}

}  // namespace orbelia
