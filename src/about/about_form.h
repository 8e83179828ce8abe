#pragma once

#include <QDialog>
#include <QImage>
#include <QLabel>

#include <cstdint>
#include <string>

#include "platform/services.h"

class QFrame;
class QToolButton;

namespace orbelia {

class SideEffects;

// A label that reports clicks.
class LinkLabel final : public QLabel {
  Q_OBJECT
 public:
  using QLabel::QLabel;
 signals:
  void clicked();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// The About window: the product's name, icon, version and information
// lines, and four links. Created, shown modally and destroyed by the main
// window's About button.
class TAboutForm final : public QDialog {
  Q_OBJECT

 public:
  TAboutForm(SideEffects& effects, QWidget* owner);

  void FormCreate();
  void FormShow();
  void KestraneLabelClick();
  void HomeBtClick();
  void DonateBtClick();
  void ContactBtClick();
  std::string BuildMachineId() const;
  std::int32_t EnableBlurBehind(void* window, bool enable, const Composition::Region& region, std::uint32_t flags,
                                bool transitionOnMaximized);

  // Whether the compositor accepted blur-behind. The window shows its light
  // look either way.
  bool glassFrame() const { return glassFrame_; }
  // BakImage's picture as painted, 24 bits per pixel.
  const QImage& bakBitmap() const { return bakBitmap_; }

  QLabel* IconImage = nullptr;
  QLabel* KestraneImage = nullptr;
  LinkLabel* KestraneLabel = nullptr;
  QLabel* ProdNameLabel = nullptr;
  QFrame* BakPanel = nullptr;
  QLabel* BakImage = nullptr;
  QLabel* InfoLabel = nullptr;
  QToolButton* HomeBt = nullptr;
  QToolButton* DonateBt = nullptr;
  QToolButton* ContactBt = nullptr;
  QFrame* GoldPanel = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void createControls();
  void connectHandlers();
  template <typename Handler>
  void handle(Handler&& handler);
  void setWindowColour(const QColor& colour);

  SideEffects& effects_;
  bool glassFrame_ = false;
  QImage bakBitmap_;
};

// The one About window while it is open, else null.
extern TAboutForm* AboutForm;

}  // namespace orbelia
