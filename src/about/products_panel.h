#pragma once

#include <QFrame>
#include <QTreeWidget>

namespace orbelia {

// The products panel's frame: reports double clicks on its own background,
// not on its children.
class PanelFrame final : public QFrame {
  Q_OBJECT
 public:
  using QFrame::QFrame;
 signals:
  void backgroundDoubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// The products list: one column in report style with hot tracking (the
// entry under the mouse underlined, a hand cursor over entries), and a
// double-click report wherever the double-click lands, entry or not.
class ProductList final : public QTreeWidget {
  Q_OBJECT
 public:
  explicit ProductList(QWidget* parent = nullptr);
  // The entry's web address, kept with the entry and never shown.
  static QString addressOf(const QTreeWidgetItem* item);
  static void setAddress(QTreeWidgetItem* item, const QString& address);
 signals:
  void doubleClicked();

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
};

}  // namespace orbelia
