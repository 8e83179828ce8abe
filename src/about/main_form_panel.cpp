// The main window's share of the products panel and its About button.
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QTreeWidgetItem>

#include "about/about_assets.h"
#include "about/about_form.h"
#include "about/ansi_text.h"
#include "about/panel_rules.h"
#include "about/products.h"
#include "about/products_panel.h"
#include "platform/services.h"
#include "shell/web_pages.h"
#include "text/stored_texts.h"
#include "ui/main_form.h"
#include "ui/side_effects.h"
#include "ui/tool_windows.h"
#include "ui/window_style.h"

namespace orbelia {
namespace {

const QColor kLinkColour(0, 64, 128);
const QColor kListColour(245, 245, 250);

}  // namespace

void TMainForm::createProductsPanel() {
  AdvPanel = new PanelFrame(this);
  AdvPanel->setObjectName(QStringLiteral("AdvPanel"));
  AdvPanel->setGeometry(300, 270, 400, 200);
  AdvPanel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  QPalette panelPalette = AdvPanel->palette();
  panelPalette.setColor(QPalette::Window, panelPalette.color(QPalette::Button));
  AdvPanel->setPalette(panelPalette);
  AdvPanel->setAutoFillBackground(true);

  AdvCloseBt = new QToolButton(AdvPanel);
  AdvCloseBt->setObjectName(QStringLiteral("AdvCloseBt"));
  AdvCloseBt->setGeometry(377, 4, 18, 18);
  AdvCloseBt->setAutoRaise(true);
  AdvCloseBt->setFocusPolicy(Qt::NoFocus);
  AdvCloseBt->setIcon(QPixmap::fromImage(AboutPicture(QStringLiteral("panel/close"))));
  AdvCloseBt->setIconSize(QSize(10, 10));
  AdvCloseBt->setCursor(Qt::PointingHandCursor);
  AdvCloseBt->setToolTip(QStringLiteral("Close advertisement"));

  Label17 = new QLabel(QStringLiteral("More free products..."), AdvPanel);
  Label17->setObjectName(QStringLiteral("Label17"));
  Label17->move(13, 7);
  Label17->adjustSize();

  HomeLabel = new LinkLabel(AdvPanel);
  HomeLabel->setObjectName(QStringLiteral("HomeLabel"));
  HomeLabel->move(190, 7);
  HomeLabel->setTextFormat(Qt::PlainText);
  QFont linkFont = WindowFont();
  linkFont.setUnderline(true);
  HomeLabel->setFont(linkFont);
  QPalette linkPalette = HomeLabel->palette();
  linkPalette.setColor(QPalette::WindowText, kLinkColour);
  HomeLabel->setPalette(linkPalette);
  HomeLabel->setCursor(Qt::PointingHandCursor);
  HomeLabel->setToolTip(QStringLiteral("Visit our home page"));

  ProdList = new ProductList(AdvPanel);
  ProdList->setObjectName(QStringLiteral("ProdList"));
  ProdList->setGeometry(5, 25, 390, 170);
  ProdList->setFrameShape(QFrame::NoFrame);
  QPalette listPalette = ProdList->palette();
  listPalette.setColor(QPalette::Base, kListColour);
  ProdList->setPalette(listPalette);
  ProdList->setColumnCount(1);
  ProdList->setHeaderLabels({QStringLiteral("More free products")});
  ProdList->setColumnWidth(0, 330);
  ProdList->setHeaderHidden(true);
  ProdList->header()->setSectionsClickable(false);
  ProdList->setRootIsDecorated(false);
  ProdList->setItemsExpandable(false);
  ProdList->setSelectionMode(QAbstractItemView::SingleSelection);
  ProdList->setSelectionBehavior(QAbstractItemView::SelectRows);
  ProdList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ProdList->setIconSize(QSize(16, 16));
  ProdList->setToolTip(QStringLiteral("Double-click on the desired product to enter the web page"));
  for (int k = 0; k < kProductCount; ++k) {
    ImageList.append(ProductIcon(k));
    auto* item = new QTreeWidgetItem(ProdList);
    item->setText(0, QString::fromUtf8(kProducts[static_cast<std::size_t>(k)].name));
    item->setIcon(0, QIcon(QPixmap::fromImage(ImageList[k])));
    ProductList::setAddress(item, QString::fromUtf8(kProducts[static_cast<std::size_t>(k)].address));
  }
}

void TMainForm::connectPanelHandlers() {
  connect(MoreBt, &QToolButton::clicked, this, [this] { handle([this] { MoreBtClick(); }); });
  connect(AboutBt, &QToolButton::clicked, this, [this] { handle([this] { AboutBtClick(); }); });
  connect(AdvCloseBt, &QToolButton::clicked, this, [this] { handle([this] { AdvCloseBtClick(); }); });
  connect(AdvPanel, &PanelFrame::backgroundDoubleClicked, this, [this] { handle([this] { AdvCloseBtClick(); }); });
  connect(HomeLabel, &LinkLabel::clicked, this, [this] { handle([this] { HomeLabelClick(); }); });
  connect(ProdList, &ProductList::doubleClicked, this, [this] { handle([this] { ProdListDblClick(); }); });
  connect(ProdList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected, const QItemSelection& deselected) {
            for (const QModelIndex& index : deselected.indexes()) {
              handle([this, index] { ProdListSelectItem(ProdList->topLevelItem(index.row()), false); });
            }
            for (const QModelIndex& index : selected.indexes()) {
              handle([this, index] { ProdListSelectItem(ProdList->topLevelItem(index.row()), true); });
            }
          });
}

void TMainForm::panelFormCreate() {
  HomeLabel->setText(FromAnsi(HomeCaption()));
  HomeLabel->adjustSize();
}

void TMainForm::panelFormShow() {
  AdvPanel->setVisible(true);
  if (PanelHiddenByArguments(arguments_, PanelKeyword())) AdvPanel->setVisible(false);
}

void TMainForm::MoreBtClick() { AdvPanel->setVisible(!AdvPanel->isVisible()); }

void TMainForm::AdvCloseBtClick() { AdvPanel->setVisible(false); }

void TMainForm::HomeLabelClick() { effects_.webPages().openWebPage(Utf8FromAnsi(SiteAddress())); }

void TMainForm::ProdListDblClick() {
  const QList<QTreeWidgetItem*> selected = ProdList->selectedItems();
  if (selected.isEmpty()) return;
  const QString address = ProductList::addressOf(selected.first());
  QCoreApplication::processEvents();
  effects_.launcher().openAddress(address.toStdString());
}

void TMainForm::ProdListSelectItem(QTreeWidgetItem*, bool selected) {
  // No focus frame stays behind on an entry that lost its selection.
  if (!selected) ProdList->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void TMainForm::AboutBtClick() {
  // The reference and the window go on every way out, a failed show too.
  struct Release {
    ~Release() {
      delete AboutForm;
      AboutForm = nullptr;
    }
  } release;
  AboutForm = new TAboutForm(effects_, this);
  PlaceToolWindow(*AboutForm, *this);
  AboutForm->exec();
}

}  // namespace orbelia
