#include "about/products_panel.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace orbelia {
namespace {

constexpr int kAddressRole = Qt::UserRole + 1;

// Underlines the entry under the mouse.
class HotTrackDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->state.testFlag(QStyle::State_MouseOver)) option->font.setUnderline(true);
  }
};

}  // namespace

void PanelFrame::mouseDoubleClickEvent(QMouseEvent* event) {
  QFrame::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton && childAt(event->position().toPoint()) == nullptr) {
    emit backgroundDoubleClicked();
  }
}

ProductList::ProductList(QWidget* parent) : QTreeWidget(parent) {
  setItemDelegate(new HotTrackDelegate(this));
  setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_Hover, true);
}

QString ProductList::addressOf(const QTreeWidgetItem* item) {
  return item == nullptr ? QString() : item->data(0, kAddressRole).toString();
}

void ProductList::setAddress(QTreeWidgetItem* item, const QString& address) { item->setData(0, kAddressRole, address); }

void ProductList::mouseDoubleClickEvent(QMouseEvent* event) {
  QTreeWidget::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) emit doubleClicked();
}

void ProductList::mouseMoveEvent(QMouseEvent* event) {
  QTreeWidget::mouseMoveEvent(event);
  const bool overEntry = itemAt(event->position().toPoint()) != nullptr;
  viewport()->setCursor(overEntry ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void ProductList::leaveEvent(QEvent* event) {
  QTreeWidget::leaveEvent(event);
  viewport()->unsetCursor();
}

}  // namespace orbelia
