// The About window offscreen: its controls, texts and hints, the fallback
// look without composition, the glass look with it, and the four links.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "about/about_form.h"
#include "platform/linux_services.h"
#include "text/codec.h"
#include "text/stored_texts.h"
#include "support/run_cli.h"
#include "ui/scripted_side_effects.h"

namespace orbelia {
namespace {

using testing_support::ScriptedSideEffects;

std::string Text(const QLabel* label) { return label->text().toStdString(); }
std::string Hint(const QWidget* widget) { return widget->toolTip().toStdString(); }
QRgb WindowColour(const QWidget* widget) { return widget->palette().color(QPalette::Window).rgb(); }

class AboutFormTest : public ::testing::Test {
 protected:
  ScriptedSideEffects fx;
  std::unique_ptr<TAboutForm> about;

  void open(std::int32_t compositionResult) {
    fx.fakeComposition.result = compositionResult;
    about = std::make_unique<TAboutForm>(fx, nullptr);
    about->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(about.get()));
  }

  void TearDown() override {
    if (about) about->close();
    about.reset();
  }
};

TEST_F(AboutFormTest, FallbackLookWithoutComposition) {
  open(-1);
  EXPECT_EQ(WindowColour(about.get()), qRgb(240, 240, 240));
  EXPECT_FALSE(about->GoldPanel->isVisible());
  EXPECT_FALSE(about->glassFrame());
  // What a user sees at the left edge, where the strip would be.
  const QImage shown = about->grab().toImage();
  EXPECT_EQ(shown.pixel(5, 100), qRgb(240, 240, 240));
  EXPECT_EQ(shown.pixel(5, 5), qRgb(240, 240, 240));
}

// Contrast ratio of two colours by the relative luminance of WCAG 2.
double Contrast(QRgb a, QRgb b) {
  const auto luminance = [](QRgb c) {
    const auto channel = [](int v) {
      const double s = v / 255.0;
      return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The darkest pixel of a label's place on screen: its text.
QRgb DarkestIn(const QImage& shown, const QRect& place) {
  QRgb darkest = qRgb(255, 255, 255);
  for (int y = place.top(); y <= place.bottom(); ++y) {
    for (int x = place.left(); x <= place.right(); ++x) {
      if (qGray(shown.pixel(x, y)) < qGray(darkest)) darkest = shown.pixel(x, y);
    }
  }
  return darkest;
}

// A compositor that accepts blur-behind left the near-black product name
// and site link on the dark brown window, at about 1.75 : 1.
TEST_F(AboutFormTest, TextStaysReadableWhenTheCompositorAcceptsBlur) {
  LinuxComposition accepting(ORBELIA_STUB_COMPOSITOR);
  fx.realComposition = &accepting;
  open(0);
  EXPECT_TRUE(about->glassFrame());
  EXPECT_EQ(WindowColour(about.get()), qRgb(240, 240, 240));
  EXPECT_FALSE(about->GoldPanel->isVisible());
  const QImage shown = about->grab().toImage();
  for (const QLabel* label : {about->ProdNameLabel, static_cast<QLabel*>(about->KestraneLabel)}) {
    SCOPED_TRACE(label->objectName().toStdString());
    const QRect place = label->geometry().intersected(shown.rect());
    const QRgb background = shown.pixel(place.topLeft());
    EXPECT_GE(Contrast(DarkestIn(shown, place), background), 4.5);
  }
}

TEST_F(AboutFormTest, BlurBehindIsAskedForTheTopBand) {
  open(-1);
  ASSERT_EQ(fx.fakeComposition.calls.size(), 1u);
  const auto& call = fx.fakeComposition.calls[0];
  EXPECT_TRUE(call.enable);
  EXPECT_EQ(call.region.left, 50);
  EXPECT_EQ(call.region.top, 0);
  EXPECT_EQ(call.region.right, 350);
  EXPECT_EQ(call.region.bottom, 50);
  EXPECT_EQ(call.flags, 3u);
  EXPECT_FALSE(call.transitionOnMaximized);
}

TEST_F(AboutFormTest, WindowAndControlsAtTheirPlaces) {
  open(-1);
  EXPECT_EQ(about->windowTitle().toStdString(), "About...");
  EXPECT_EQ(about->size(), QSize(400, 170));
  EXPECT_EQ(about->minimumSize(), about->maximumSize());
  struct Case {
    const char* name;
    const QWidget* widget;
    QRect place;
  };
  const Case kCases[] = {
      {"IconImage", about->IconImage, {13, 15, 128, 128}},
      {"KestraneImage", about->KestraneImage, {354, 6, 48, 30}},
      {"KestraneLabel", about->KestraneLabel, {14, 151, 130, 20}},
      {"ProdNameLabel", about->ProdNameLabel, {131, 6, 225, 45}},
      {"BakPanel", about->BakPanel, {150, 60, 250, 110}},
      {"BakImage", about->BakImage, {2, 2, 200, 100}},
      {"InfoLabel", about->InfoLabel, {15, 13, 220, 60}},
      {"HomeBt", about->HomeBt, {9, 79, 90, 25}},
      {"DonateBt", about->DonateBt, {105, 79, 90, 25}},
      {"ContactBt", about->ContactBt, {201, 79, 40, 25}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.widget->geometry(), c.place);
    EXPECT_TRUE(c.widget->isVisible());
  }
  EXPECT_EQ(about->BakPanel->palette().color(QPalette::Window).rgb(), qRgb(172, 167, 162));
  EXPECT_EQ(about->ProdNameLabel->palette().color(QPalette::WindowText).rgb(), qRgb(1, 1, 1));
  EXPECT_EQ(about->KestraneLabel->palette().color(QPalette::WindowText).rgb(), qRgb(1, 1, 1));
  EXPECT_EQ(about->KestraneLabel->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(about->ProdNameLabel->font().pixelSize(), 17);
  EXPECT_TRUE(about->ProdNameLabel->font().bold());
  EXPECT_TRUE(about->ProdNameLabel->font().italic());
  EXPECT_EQ(about->HomeBt->font().pixelSize(), 10);
  // The pictures arrived: an icon of 128 and a logo of 48 x 30.
  EXPECT_EQ(about->IconImage->pixmap().size(), QSize(128, 128));
  EXPECT_EQ(about->KestraneImage->pixmap().size(), QSize(48, 30));
}

// The About window said 2.7 while both programs and the package said
// 0.1.0: each says the project's version now, the About window as
// "version MAJOR.MINOR (build MMNPPP)".
TEST_F(AboutFormTest, VersionTextsAgree) {
  const std::string version = ORBELIA_EXPECTED_VERSION;
  int major = 0;
  int minor = 0;
  int patch = 0;
  ASSERT_EQ(3, std::sscanf(version.c_str(), "%d.%d.%d", &major, &minor, &patch)) << version;
  char line[64];
  std::snprintf(line, sizeof line, "version %d.%d (build %02d%d%03d)\r\n", major, minor, major, minor, patch);
  open(-1);
  EXPECT_EQ(0u, Text(about->InfoLabel).find(line)) << Text(about->InfoLabel);
  EXPECT_EQ("orbelia-cli " + version + "\n", testing_support::RunProgram("orbelia-cli", "--version").out);
  EXPECT_EQ("orbelia " + version + "\n", testing_support::RunProgram("orbelia", "--version").out);
  const std::string metainfo = testing_support::Slurp(ORBELIA_METAINFO);
  const std::size_t release = metainfo.find("<release ");
  ASSERT_NE(std::string::npos, release) << metainfo;
  EXPECT_EQ(release, metainfo.find("<release version=\"" + version + "\""));
  EXPECT_NE(std::string::npos,
            testing_support::Slurp(ORBELIA_CPACK_CONFIG).find("set(CPACK_PACKAGE_VERSION \"" + version + "\")"));
}

TEST_F(AboutFormTest, TextsAndHints) {
  open(-1);
  const std::string site = SiteAddress();
  ASSERT_GT(site.size(), 7u);
  EXPECT_EQ(Text(about->ProdNameLabel), "  " + ProductName() + "  ");
  EXPECT_EQ(Text(about->KestraneLabel), "  " + site.substr(7) + "  ");
  EXPECT_EQ(Text(about->InfoLabel),
            "version 2.7 (build 027000)\r\n\r\n" + InfoLine1() + "\r\n" + InfoLine2());
  EXPECT_EQ(about->HomeBt->text().toStdString(), "Home");
  EXPECT_EQ(about->DonateBt->text().toStdString(), "Donate");
  EXPECT_TRUE(about->ContactBt->text().isEmpty());
  EXPECT_EQ(Hint(about->HomeBt), "Visit our home page");
  EXPECT_EQ(Hint(about->DonateBt), "Support " + ProductShortName() + " today!");
  EXPECT_EQ(Hint(about->ContactBt), "Send us your comments or suggestions");
}

TEST_F(AboutFormTest, GradientIsPaintedWhenShown) {
  open(-1);
  const QImage& bak = about->bakBitmap();
  ASSERT_EQ(bak.size(), QSize(200, 100));
  EXPECT_EQ(bak.depth(), 24);
  EXPECT_EQ(bak.pixel(0, 0), qRgb(241, 240, 239));
  // On screen as well: BakImage sits at (152, 62) of the window.
  EXPECT_EQ(about->grab().toImage().pixel(152, 62), qRgb(241, 240, 239));
}

TEST_F(AboutFormTest, EachLinkOpensItsPage) {
  fx.fakeIdentity.serial = 0x5A5u;
  fx.fakeIdentity.name = "ATTIC";
  open(-1);
  const std::string contact = ContactPageAddress() + "?" + QueryField1() + EncodedProductShortName() + "&" +
                              QueryField2() + EncodeText(MachineIdTag() + "|000005A5|0|027000|ATTIC|");
  struct Case {
    const char* name;
    void (TAboutForm::*handler)();
    std::string address;
  };
  const Case kCases[] = {
      {"KestraneLabel", &TAboutForm::KestraneLabelClick, SiteAddress()},
      {"HomeBt", &TAboutForm::HomeBtClick, HomePageAddress()},
      {"DonateBt", &TAboutForm::DonateBtClick, DonationPageAddress()},
      {"ContactBt", &TAboutForm::ContactBtClick, contact},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    fx.fakeWebPages.opened.clear();
    (about.get()->*c.handler)();
    ASSERT_EQ(fx.fakeWebPages.opened.size(), 1u);
    EXPECT_EQ(fx.fakeWebPages.opened[0], c.address);
  }
}

TEST_F(AboutFormTest, ClicksReachTheHandlers) {
  open(-1);
  QTest::mouseClick(about->HomeBt, Qt::LeftButton);
  QTest::mouseClick(about->KestraneLabel, Qt::LeftButton);
  ASSERT_EQ(fx.fakeWebPages.opened.size(), 2u);
  EXPECT_EQ(fx.fakeWebPages.opened[0], HomePageAddress());
  EXPECT_EQ(fx.fakeWebPages.opened[1], SiteAddress());
}

TEST_F(AboutFormTest, PageThatDoesNotOpenIsSilent) {
  fx.fakeWebPages.result = false;
  open(-1);
  QTest::mouseClick(about->DonateBt, Qt::LeftButton);
  EXPECT_EQ(fx.fakeWebPages.opened.size(), 1u);
  EXPECT_TRUE(fx.errors.empty());
  EXPECT_TRUE(about->isVisible());
}

TEST_F(AboutFormTest, DamagedAssociationDataShowsItsMessage) {
  fx.fakeWebPages.failWith = "Invalid data type for 'htmlfile'";
  open(-1);
  QTest::mouseClick(about->HomeBt, Qt::LeftButton);
  ASSERT_EQ(fx.errors.size(), 1u);
  EXPECT_EQ(fx.errors[0], "Invalid data type for 'htmlfile'");
  EXPECT_TRUE(about->isVisible());
}

}  // namespace
}  // namespace orbelia
