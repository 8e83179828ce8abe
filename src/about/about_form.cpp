#include "about/about_form.h"

#include <QApplication>
#include <QFrame>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>

#include "about/about_assets.h"
#include "about/ansi_text.h"
#include "about/corner_gradient.h"
#include "about/machine_id.h"
#include "render/assets.h"
#include "shell/web_pages.h"
#include "text/stored_texts.h"
#include "text/version_text.h"
#include "ui/handler_guard.h"
#include "ui/window_style.h"
#include "ui/side_effects.h"

namespace orbelia {

TAboutForm* AboutForm = nullptr;

namespace {

constexpr int kClientWidth = 400;
constexpr int kClientHeight = 170;
const QColor kWindowColour(73, 50, 35);
const QColor kFallbackColour(240, 240, 240);
const QColor kGold(45, 22, 0);
const QColor kNearBlack(1, 1, 1);  // not black: black would show through the glass
const QColor kBakColour(172, 167, 162);
const QColor kButtonText(75, 75, 75);
constexpr QRgb kGradientCorner = 0xFFF1F0EF;  // RGB(241, 240, 239)
constexpr QRgb kGradientBase = 0xFFACA7A2;    // RGB(172, 167, 162)
constexpr std::uint32_t kBlurFlags = 3;       // enable together with the blur region
constexpr int kGlassBand = 50;                // the glass region's margin and height

void SetColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

QPixmap Pixmap(const QImage& image) { return QPixmap::fromImage(image); }

// A panel in its own colour whose lowered inner bevel shows on the right
// and bottom edges only.
class BevelPanel final : public QFrame {
 public:
  using QFrame::QFrame;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    p.drawLine(0, height() - 1, width() - 1, height() - 1);
  }
};

QToolButton* FlatButton(QWidget* parent, const char* name, QRect place, const QString& caption) {
  auto* button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(place);
  button->setText(caption);
  button->setAutoRaise(true);
  button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
  button->setFont(ArialFont(10));
  button->setFocusPolicy(Qt::TabFocus);
  SetColour(button, QPalette::ButtonText, kButtonText);
  return button;
}

QLabel* Picture(QWidget* parent, const char* name, QRect place, const QImage& image) {
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setGeometry(place);
  label->setPixmap(Pixmap(image));
  return label;
}

}  // namespace

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
  QLabel::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
}

TAboutForm::TAboutForm(SideEffects& effects, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      effects_(effects) {
  createControls();
  handle([this] { FormCreate(); });
  connectHandlers();
}

template <typename Handler>
void TAboutForm::handle(Handler&& handler) {
  int noState = 0;  // the window keeps no state that a failure could spoil
  RunGuarded(effects_, noState, std::forward<Handler>(handler));
}

void TAboutForm::setWindowColour(const QColor& colour) {
  SetColour(this, QPalette::Window, colour);
  setAutoFillBackground(true);
}

void TAboutForm::createControls() {
  setObjectName(QStringLiteral("AboutForm"));
  setWindowTitle(QStringLiteral("About..."));
  setFixedSize(kClientWidth, kClientHeight);
  setFont(MapFont());
  setWindowColour(kWindowColour);
  if (const QScreen* screen = this->screen()) {
    move(CentredTopLeft(screen->availableGeometry(), QSize(kClientWidth, kClientHeight)));
  }

  GoldPanel = new QFrame(this);
  GoldPanel->setObjectName(QStringLiteral("GoldPanel"));
  GoldPanel->setGeometry(0, 0, 12, kClientHeight);
  GoldPanel->setFrameShape(QFrame::NoFrame);
  SetColour(GoldPanel, QPalette::Window, kGold);
  GoldPanel->setAutoFillBackground(true);

  IconImage = Picture(this, "IconImage", {13, 15, 128, 128}, AboutPicture(QStringLiteral("about/icon")));
  KestraneImage = Picture(this, "KestraneImage", {354, 6, 48, 30}, AboutPicture(QStringLiteral("about/logo")));

  KestraneLabel = new LinkLabel(this);
  KestraneLabel->setObjectName(QStringLiteral("KestraneLabel"));
  KestraneLabel->setGeometry(14, 151, 130, 20);
  KestraneLabel->setAlignment(Qt::AlignCenter);
  KestraneLabel->setTextFormat(Qt::PlainText);
  KestraneLabel->setFont(MapFont());
  KestraneLabel->setCursor(Qt::PointingHandCursor);
  SetColour(KestraneLabel, QPalette::WindowText, kNearBlack);

  ProdNameLabel = new QLabel(this);
  ProdNameLabel->setObjectName(QStringLiteral("ProdNameLabel"));
  ProdNameLabel->setGeometry(131, 6, 225, 45);
  ProdNameLabel->setAlignment(Qt::AlignCenter);
  ProdNameLabel->setTextFormat(Qt::PlainText);
  ProdNameLabel->setFont(ArialFont(17, true, true));
  SetColour(ProdNameLabel, QPalette::WindowText, kNearBlack);

  BakPanel = new BevelPanel(this);
  BakPanel->setObjectName(QStringLiteral("BakPanel"));
  BakPanel->setGeometry(150, 60, 250, 110);
  SetColour(BakPanel, QPalette::Window, kBakColour);
  SetColour(BakPanel, QPalette::Light, Qt::white);

  bakBitmap_ = QImage(200, 100, QImage::Format_RGB888);
  bakBitmap_.fill(kBakColour);
  BakImage = Picture(BakPanel, "BakImage", {2, 2, 200, 100}, bakBitmap_);

  InfoLabel = new QLabel(BakPanel);
  InfoLabel->setObjectName(QStringLiteral("InfoLabel"));
  InfoLabel->setGeometry(15, 13, 220, 60);
  InfoLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  InfoLabel->setTextFormat(Qt::PlainText);
  InfoLabel->setWordWrap(true);
  InfoLabel->setFont(MapFont());
  SetColour(InfoLabel, QPalette::WindowText, Qt::black);

  HomeBt = FlatButton(BakPanel, "HomeBt", {9, 79, 90, 25}, QStringLiteral("Home"));
  HomeBt->setIcon(Pixmap(AboutPicture(QStringLiteral("about/home"))));
  HomeBt->setIconSize(QSize(16, 16));

  DonateBt = FlatButton(BakPanel, "DonateBt", {105, 79, 90, 25}, QStringLiteral("Donate"));
  const QImage strip = AboutPicture(QStringLiteral("about/donate"));
  QIcon donate;
  donate.addPixmap(Pixmap(strip.copy(0, 0, 37, 16)), QIcon::Normal);
  donate.addPixmap(Pixmap(strip.copy(37, 0, 37, 16)), QIcon::Disabled);
  DonateBt->setIcon(donate);
  DonateBt->setIconSize(QSize(37, 16));

  ContactBt = FlatButton(BakPanel, "ContactBt", {201, 79, 40, 25}, QString());
  ContactBt->setIcon(Pixmap(AboutPicture(QStringLiteral("about/contact"))));
  ContactBt->setIconSize(QSize(16, 16));
}

void TAboutForm::connectHandlers() {
  connect(KestraneLabel, &LinkLabel::clicked, this, [this] { handle([this] { KestraneLabelClick(); }); });
  connect(HomeBt, &QToolButton::clicked, this, [this] { handle([this] { HomeBtClick(); }); });
  connect(DonateBt, &QToolButton::clicked, this, [this] { handle([this] { DonateBtClick(); }); });
  connect(ContactBt, &QToolButton::clicked, this, [this] { handle([this] { ContactBtClick(); }); });
}

void TAboutForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) handle([this] { FormShow(); });
}

// ---- texts and look ----

void TAboutForm::FormCreate() {
  ProdNameLabel->setText(QStringLiteral("  ") + FromAnsi(ProductName()) + QStringLiteral("  "));
  const std::string site = SiteAddress();
  KestraneLabel->setText(QStringLiteral("  ") + FromAnsi(site.size() > 7 ? site.substr(7) : std::string()) +
                         QStringLiteral("  "));
  InfoLabel->setText(QString::fromStdString(AboutVersionLine()) + QStringLiteral("\r\n\r\n") + FromAnsi(InfoLine1()) +
                     QStringLiteral("\r\n") + FromAnsi(InfoLine2()));
  HomeBt->setToolTip(QStringLiteral("Visit our home page"));
  DonateBt->setToolTip(QStringLiteral("Support ") + FromAnsi(ProductShortName()) + QStringLiteral(" today!"));
  ContactBt->setToolTip(QStringLiteral("Send us your comments or suggestions"));
}

std::int32_t TAboutForm::EnableBlurBehind(void* window, bool enable, const Composition::Region& region,
                                          std::uint32_t flags, bool transitionOnMaximized) {
  return effects_.composition().enableBlurBehind(window, enable, region, flags, transitionOnMaximized);
}

void TAboutForm::FormShow() {
  const Composition::Region region{kGlassBand, 0, width() - kGlassBand, kGlassBand};
  // The window's native handle, which the compositor works on.
  void* window = reinterpret_cast<void*>(winId());
  glassFrame_ = EnableBlurBehind(window, true, region, kBlurFlags, false) != -1;
  // The light look in both cases: the glass look would need the frame
  // extended into the window, translucent painting and glowing text, and
  // without them the near-black name and link stand on the dark brown at
  // 1.75 : 1. Text must stay readable.
  setWindowColour(kFallbackColour);
  GoldPanel->hide();
  PaintCornerGradient(kGradientCorner, kGradientBase, bakBitmap_);
  BakImage->setPixmap(Pixmap(bakBitmap_));
}

// ---- links ----

void TAboutForm::KestraneLabelClick() {
  QCoreApplication::processEvents();
  effects_.webPages().openWebPage(Utf8FromAnsi(SiteAddress()));
}

void TAboutForm::HomeBtClick() {
  QCoreApplication::processEvents();
  effects_.webPages().openWebPage(Utf8FromAnsi(HomePageAddress()));
}

void TAboutForm::DonateBtClick() {
  QCoreApplication::processEvents();
  effects_.webPages().openWebPage(Utf8FromAnsi(DonationPageAddress()));
}

void TAboutForm::ContactBtClick() {
  QCoreApplication::processEvents();
  effects_.webPages().openWebPage(ContactPageRequest(effects_.machineIdentity()));
}

std::string TAboutForm::BuildMachineId() const { return orbelia::BuildMachineId(effects_.machineIdentity()); }

}  // namespace orbelia
