// The products panel over the map and the About button.
#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include "about/about_form.h"
#include "about/products_panel.h"
#include "render/image_codecs.h"
#include "text/stored_texts.h"
#include "ui/form_fixture.h"

namespace orbelia {
namespace {

using testing_support::At;
using testing_support::FormTest;

class ProductsPanelTest : public FormTest {
 protected:
  void openWith(const QStringList& arguments) { open(At(2024, 3, 20, 12), 0, PointFormat(), arguments); }

  QTreeWidgetItem* entry(int k) const { return form->ProdList->topLevelItem(k); }

  void doubleClickEntry(int k) {
    form->ProdList->scrollToItem(entry(k));
    const QRect place = form->ProdList->visualItemRect(entry(k));
    QTest::mouseDClick(form->ProdList->viewport(), Qt::LeftButton, {}, place.center());
  }
};

TEST_F(ProductsPanelTest, FirstArgumentDecidesTheStartingVisibility) {
  const QString k = QString::fromStdString(PanelKeyword());
  ASSERT_FALSE(k.isEmpty());
  ASSERT_EQ(k, k.toLower());
  QString mixed = k;
  for (qsizetype i = 0; i < mixed.size(); i += 2) mixed[i] = mixed[i].toUpper();
  const QString q = QStringLiteral("\"");
  struct Case {
    const char* name;
    QStringList arguments;
    bool visible;
  };
  const Case kCases[] = {
      {"no arguments", {}, true},
      {"keyword", {k}, false},
      {"keyword in upper case", {k.toUpper()}, false},
      {"keyword in mixed case", {mixed}, false},
      {"keyword in double quotes", {q + k + q}, false},
      {"upper case in double quotes", {q + k.toUpper() + q}, false},
      {"a quote inside the keyword", {k.left(2) + q + k.mid(2)}, false},
      {"keyword, then another word", {k, QStringLiteral("more")}, false},
      {"keyword as second argument only", {QStringLiteral("first"), k}, true},
      {"another word", {QStringLiteral("panel")}, true},
      {"keyword with more after it", {k + QStringLiteral("x")}, true},
      {"keyword after a blank", {QStringLiteral(" ") + k}, true},
      {"keyword in single quotes", {QStringLiteral("'") + k + QStringLiteral("'")}, true},
      {"empty first argument", {QString()}, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    openWith(c.arguments);
    EXPECT_EQ(form->AdvPanel->isVisible(), c.visible);
    TearDown();
  }
}

TEST_F(ProductsPanelTest, PanelAndItsControlsAtTheirPlaces) {
  openWith({});
  EXPECT_EQ(form->AdvPanel->geometry(), QRect(300, 270, 400, 200));
  EXPECT_EQ(form->AdvCloseBt->geometry(), QRect(377, 4, 18, 18));
  EXPECT_EQ(form->Label17->pos(), QPoint(13, 7));
  EXPECT_EQ(form->HomeLabel->pos(), QPoint(190, 7));
  EXPECT_EQ(form->ProdList->geometry(), QRect(5, 25, 390, 170));
  EXPECT_EQ(form->Label17->text().toStdString(), "More free products...");
  EXPECT_EQ(form->HomeLabel->text().toStdString(), HomeCaption());
  EXPECT_TRUE(form->HomeLabel->font().underline());
  EXPECT_EQ(form->HomeLabel->palette().color(QPalette::WindowText).rgb(), qRgb(0, 64, 128));
  EXPECT_EQ(form->ProdList->palette().color(QPalette::Base).rgb(), qRgb(245, 245, 250));
  EXPECT_TRUE(form->ProdList->isHeaderHidden());
  EXPECT_EQ(form->ProdList->columnCount(), 1);
  EXPECT_EQ(form->AdvCloseBt->toolTip().toStdString(), "Close advertisement");
  EXPECT_EQ(form->HomeLabel->toolTip().toStdString(), "Visit our home page");
  EXPECT_EQ(form->ProdList->toolTip().toStdString(), "Double-click on the desired product to enter the web page");
  EXPECT_EQ(form->MoreBt->toolTip().toStdString(), "More free products...");
  EXPECT_EQ(form->AboutBt->toolTip().toStdString(), "About...");
  // It lies over the map.
  EXPECT_EQ(form->childAt(500, 370), form->ProdList->viewport());
}

TEST_F(ProductsPanelTest, MoreButtonToggles) {
  openWith({});
  QTest::mouseClick(form->MoreBt, Qt::LeftButton);
  EXPECT_FALSE(form->AdvPanel->isVisible());
  QTest::mouseClick(form->MoreBt, Qt::LeftButton);
  EXPECT_TRUE(form->AdvPanel->isVisible());
}

TEST_F(ProductsPanelTest, MoreButtonShowsAPanelHiddenByTheKeyword) {
  openWith({QString::fromStdString(PanelKeyword())});
  ASSERT_FALSE(form->AdvPanel->isVisible());
  QTest::mouseClick(form->MoreBt, Qt::LeftButton);
  EXPECT_TRUE(form->AdvPanel->isVisible());
}

TEST_F(ProductsPanelTest, CloseButtonAndBackgroundDoubleClickHide) {
  openWith({});
  QTest::mouseClick(form->AdvCloseBt, Qt::LeftButton);
  EXPECT_FALSE(form->AdvPanel->isVisible());
  QTest::mouseClick(form->MoreBt, Qt::LeftButton);
  ASSERT_TRUE(form->AdvPanel->isVisible());
  // The strip of background left of the list.
  ASSERT_EQ(form->AdvPanel->childAt(3, 100), nullptr);
  QTest::mouseDClick(form->AdvPanel, Qt::LeftButton, {}, QPoint(3, 100));
  EXPECT_FALSE(form->AdvPanel->isVisible());
}

TEST_F(ProductsPanelTest, DoubleClickOnTheHomeLinkDoesNotHide) {
  openWith({});
  QTest::mouseDClick(form->HomeLabel, Qt::LeftButton);
  EXPECT_TRUE(form->AdvPanel->isVisible());
}

TEST_F(ProductsPanelTest, HomeLinkOpensTheSiteAddress) {
  openWith({});
  QTest::mouseClick(form->HomeLabel, Qt::LeftButton);
  ASSERT_EQ(fx.fakeWebPages.opened.size(), 1u);
  EXPECT_EQ(fx.fakeWebPages.opened[0], SiteAddress());
  EXPECT_TRUE(fx.fakeLauncher.opened.empty());
}

TEST_F(ProductsPanelTest, DoubleClickWithNothingSelectedOpensNothing) {
  openWith({});
  ASSERT_TRUE(form->ProdList->selectedItems().isEmpty());
  form->ProdListDblClick();
  EXPECT_TRUE(fx.fakeLauncher.opened.empty());
  EXPECT_TRUE(fx.fakeWebPages.opened.empty());
}

TEST_F(ProductsPanelTest, DoubleClickOnAnEntryOpensItsAddress) {
  struct Case {
    const char* name;
    int k;
    const char* address;
  };
  const Case kCases[] = {
      {"first", 0, "https://stellarium.org/"},
      {"middle", 7, "https://siril.org/"},
      {"last, scrolled to", 14, "https://opencpn.org/"},
  };
  openWith({});
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    fx.fakeLauncher.opened.clear();
    doubleClickEntry(c.k);
    ASSERT_EQ(fx.fakeLauncher.opened.size(), 1u);
    EXPECT_EQ(fx.fakeLauncher.opened[0], c.address);
    EXPECT_TRUE(fx.fakeWebPages.opened.empty());
  }
}

TEST_F(ProductsPanelTest, FifteenEntriesWithWebAddresses) {
  openWith({});
  ASSERT_EQ(form->ProdList->topLevelItemCount(), 15);
  std::set<QString> names, addresses;
  for (int k = 0; k < 15; ++k) {
    SCOPED_TRACE(k);
    EXPECT_FALSE(entry(k)->text(0).isEmpty());
    const QString address = ProductList::addressOf(entry(k));
    EXPECT_TRUE(address.startsWith(QStringLiteral("https://"))) << address.toStdString();
    names.insert(entry(k)->text(0));
    addresses.insert(address);
  }
  EXPECT_EQ(names.size(), 15u);
  EXPECT_EQ(addresses.size(), 15u);
}

TEST_F(ProductsPanelTest, EntryShowsItsOwnIcon) {
  openWith({});
  ASSERT_EQ(form->ImageList.size(), 15);
  std::vector<QImage> seen;
  for (int k = 0; k < 15; ++k) {
    SCOPED_TRACE(k);
    QFile file(QStringLiteral(":/products/product%1.png").arg(k));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QImage expected = DecodePng(file.readAll()).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(expected.size(), QSize(16, 16));
    EXPECT_TRUE(expected.hasAlphaChannel());
    const QImage shown = entry(k)->icon(0).pixmap(QSize(16, 16), 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(form->ImageList[k].convertToFormat(QImage::Format_ARGB32), expected);
    for (const QImage& other : seen) EXPECT_NE(other, expected);
    seen.push_back(expected);
  }
}

TEST_F(ProductsPanelTest, LosingTheSelectionLeavesNoFocusedEntry) {
  openWith({});
  form->ProdList->setCurrentItem(entry(3));
  ASSERT_TRUE(entry(3)->isSelected());
  form->ProdList->clearSelection();
  EXPECT_EQ(form->ProdList->currentItem(), nullptr);
}

TEST_F(ProductsPanelTest, AboutButtonShowsTheAboutWindowModallyAndDestroysIt) {
  openWith({});
  QPointer<TAboutForm> shown;
  bool modal = false;
  QWidget* parent = nullptr;
  QTimer::singleShot(0, form.get(), [&] {
    shown = AboutForm;
    if (shown == nullptr) return;
    modal = shown->isModal() && QApplication::activeModalWidget() == shown;
    parent = shown->parentWidget();
    shown->close();
  });
  QTest::mouseClick(form->AboutBt, Qt::LeftButton);
  EXPECT_TRUE(modal);
  EXPECT_EQ(parent, form.get());
  EXPECT_EQ(AboutForm, nullptr);
  EXPECT_TRUE(shown.isNull());  // destroyed, not only hidden
}

}  // namespace
}  // namespace orbelia
