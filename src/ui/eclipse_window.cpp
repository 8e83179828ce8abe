#include "ui/eclipse_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "precise/swiss_engine.h"
#include "ui/tool_windows.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace orbelia {
namespace {

// About a year and a half of eclipses, solar and lunar.
constexpr int kListed = 10;

double DayOf(double jdUt) { return std::floor(jdUt - 0.5) + 0.5; }

std::string UtText(double jd, bool withDate) {
  if (std::isnan(jd)) return "-";
  // Rounded to the second before splitting, so that 59.6 s never shows as 60.
  const precise::UtDate d = precise::UtDateOf(std::round(jd * 86400.0) / 86400.0);
  const long seconds = std::lround(d.hours * 3600.0);
  char text[40];
  if (withDate) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02ld:%02ld:%02ld", d.year, d.month, d.day, seconds / 3600,
                  seconds / 60 % 60, seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60, seconds % 60);
  }
  return text;
}

std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// A penumbral eclipse has no umbral magnitude to show.
double Magnitude(const precise::Eclipse& e) {
  if (e.kind == precise::EclipseKind::Solar) return e.magnitude;
  return e.type == precise::EclipseType::Penumbral ? e.penumbralMagnitude : e.umbralMagnitude;
}

// Cut, not rounded: a Sun 99.96 % covered is not a total eclipse.
std::string Percent(double fraction) { return Fixed(std::floor(fraction * 1000.0) / 10.0, 1) + " %"; }

QStringList Columns(bool local) {
  QStringList columns{QStringLiteral("Greatest (UT)"), QStringLiteral("Kind"), QStringLiteral("Type"),
                      QStringLiteral("Magnitude")};
  if (local) {
    columns << QStringLiteral("At your position") << QStringLiteral("Maximum (UT)")
            << QStringLiteral("Magnitude there") << QStringLiteral("Sun covered");
  }
  return columns;
}

QStringList Cells(const precise::Eclipse& e, const EclipseLocalRow* local) {
  const bool solar = e.kind == precise::EclipseKind::Solar;
  QStringList cells{QString::fromStdString(UtText(e.greatestJd, true)),
                    solar ? QStringLiteral("solar") : QStringLiteral("lunar"),
                    QString::fromLatin1(precise::EclipseTypeName(e.type)),
                    QString::fromStdString(Fixed(Magnitude(e), 3))};
  if (local == nullptr) return cells;
  const bool seen = local->known && local->visible;
  cells << (!local->known ? QStringLiteral("unknown")
            : seen        ? QStringLiteral("visible")
                          : QStringLiteral("not visible"))
        << QString::fromStdString(seen ? UtText(local->maxJd, false) : "-")
        << QString::fromStdString(seen && solar ? Fixed(local->magnitude, 3) : "-")
        << QString::fromStdString(seen && solar ? Percent(local->obscuration) : "-");
  return cells;
}

}  // namespace

EclipseWindow::EclipseWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint) {
  setObjectName(QStringLiteral("EclipseWindow"));
  setWindowTitle(QStringLiteral("Eclipses"));
  if (parent != nullptr) setFont(parent->font());
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Double-click an eclipse (or press Enter) to show it on the map."), this));
  List = new QTreeWidget(this);
  List->setObjectName(QStringLiteral("EclipseList"));
  List->setRootIsDecorated(false);
  List->setUniformRowHeights(true);
  List->setSelectionMode(QAbstractItemView::SingleSelection);
  List->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  List->setHeaderLabels(Columns(false));
  layout->addWidget(List);
  NoteLabel = new QLabel(this);
  NoteLabel->setObjectName(QStringLiteral("EclipseNote"));
  NoteLabel->setWordWrap(true);
  NoteLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
  NoteLabel->setVisible(false);
  layout->addWidget(NoteLabel);

  auto* paging = new QHBoxLayout;
  EarlierBt = new QPushButton(QStringLiteral("Earlier"), this);
  EarlierBt->setObjectName(QStringLiteral("EarlierBt"));
  EarlierBt->setToolTip(QStringLiteral("The ten eclipses before the first one listed"));
  LaterBt = new QPushButton(QStringLiteral("Later"), this);
  LaterBt->setObjectName(QStringLiteral("LaterBt"));
  LaterBt->setToolTip(QStringLiteral("The ten eclipses after the last one listed"));
  auto* yearLabel = new QLabel(QStringLiteral("Year:"), this);
  YearBox = new QSpinBox(this);
  YearBox->setObjectName(QStringLiteral("YearBox"));
  YearBox->setRange(1, precise::kLastEclipseYear);
  YearBox->setKeyboardTracking(false);  // a year typed digit by digit is one jump
  YearBox->setToolTip(QStringLiteral("Lists the eclipses from the start of a year (1 to %1)").arg(precise::kLastEclipseYear));
  yearLabel->setBuddy(YearBox);
  paging->addWidget(EarlierBt);
  paging->addWidget(LaterBt);
  paging->addStretch(1);
  paging->addWidget(yearLabel);
  paging->addWidget(YearBox);
  layout->addLayout(paging);

  connect(List, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { choose(List->indexOfTopLevelItem(item)); });
  connect(EarlierBt, &QPushButton::clicked, this, [this] { showEarlier(); });
  connect(LaterBt, &QPushButton::clicked, this, [this] { showLater(); });
  connect(YearBox, &QSpinBox::valueChanged, this, [this](int year) { showYear(year); });
  connect(this, &EclipseWindow::pageFound, this, &EclipseWindow::showPage, Qt::QueuedConnection);
  resize(760, 360);
  CloseOnEscape(*this);
}

EclipseWindow::~EclipseWindow() {
  // Its page would be posted to a window that is gone: Qt drops it.
  if (worker_.joinable()) worker_.join();
}

bool EclipseWindow::covers(double dayJd) const { return dayJd + 1.0 > coversFromJd_ && dayJd <= coversToJd_; }

void EclipseWindow::follow(const View& view) {
  // From 0 h UT of the instant's day: an eclipse under way stays listed
  // while it is animated.
  const double dayJd = DayOf(view.jdUt);
  const bool samePlace = view.userShown == view_.userShown &&
                         (!view.userShown || (view.place.latDeg == view_.place.latDeg &&
                                              view.place.lonDeg == view_.place.lonDeg &&
                                              view.place.heightM == view_.place.heightM));
  const bool moved = !followed_ || (dayJd != followedDayJd_ && !covers(dayJd));
  followed_ = true;
  followedDayJd_ = dayJd;
  view_ = view;
  if (!moved && samePlace) return;
  EclipsePageRequest request = request_;
  if (moved) {
    request.direction = EclipsePageRequest::Direction::From;
    request.jdUt = dayJd;
  }
  ask(request);
}

void EclipseWindow::showEarlier() {
  EclipsePageRequest request = request_;
  request.direction = EclipsePageRequest::Direction::Before;
  request.jdUt = page_.eclipses.empty() ? std::min(coversFromJd_, precise::EclipsesEndJd())
                                        : page_.eclipses.front().greatestJd;
  ask(request);
}

void EclipseWindow::showLater() {
  if (page_.eclipses.empty()) return;
  EclipsePageRequest request = request_;
  request.direction = EclipsePageRequest::Direction::From;
  // Past the last row's greatest instant: two eclipses are a fortnight apart at least.
  request.jdUt = page_.eclipses.back().greatestJd + 0.5;
  ask(request);
}

void EclipseWindow::showYear(int year) {
  EclipsePageRequest request = request_;
  request.direction = EclipsePageRequest::Direction::From;
  request.jdUt = precise::JulianDayUt(year, 1, 1, 0.0);
  ask(request);
}

void EclipseWindow::ask(const EclipsePageRequest& request) {
  request_ = request;
  request_.count = kListed;
  request_.local = view_.userShown;
  request_.place = view_.place;
  ++generation_;
  NoteLabel->setText(QStringLiteral("Searching..."));
  NoteLabel->setVisible(true);
  // One search at a time: the newest request waits for the one under way,
  // whose page is then dropped.
  if (running_) {
    pending_ = true;
    return;
  }
  startSearch();
}

void EclipseWindow::startSearch() {
  if (worker_.joinable()) worker_.join();  // it has posted its page and is ending
  running_ = true;
  pending_ = false;
  ++searches_;
  worker_ = std::thread([this, request = request_, generation = generation_] {
    emit pageFound(std::make_shared<const EclipsePage>(FindEclipsePage(request)), generation);
  });
}

void EclipseWindow::showPage(const std::shared_ptr<const EclipsePage>& page, int generation) {
  running_ = false;
  if (pending_) {
    startSearch();
    return;
  }
  if (generation != generation_) return;
  page_ = *page;
  const std::vector<precise::Eclipse>& rows = page_.eclipses;
  coversFromJd_ = coversToJd_ = request_.jdUt;
  if (!rows.empty()) {
    const precise::Eclipse& first = rows.front();
    const precise::Eclipse& last = rows.back();
    coversFromJd_ = std::min(coversFromJd_, std::isnan(first.beginJd) ? first.greatestJd : first.beginJd);
    coversToJd_ = std::max(coversToJd_, std::isnan(last.endJd) ? last.greatestJd : last.endJd);
  }

  List->clear();
  const bool local = request_.local && page_.local.size() == rows.size();
  List->setHeaderLabels(Columns(local));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    List->addTopLevelItem(new QTreeWidgetItem(Cells(rows[i], local ? &page_.local[i] : nullptr)));
  }
  NoteLabel->setText(QString::fromStdString(page_.note));
  NoteLabel->setVisible(!page_.note.empty());
  EarlierBt->setEnabled(!page_.atStart);
  LaterBt->setEnabled(!page_.atEnd && !rows.empty());
  {
    const QSignalBlocker quiet(YearBox);
    YearBox->setValue(precise::UtDateOf(rows.empty() ? request_.jdUt : rows.front().greatestJd).year);
  }
  emit pageShown();
}

void EclipseWindow::choose(int row) {
  if (row < 0 || row >= static_cast<int>(page_.eclipses.size())) return;
  const auto i = static_cast<std::size_t>(row);
  const double local = i < page_.local.size() ? page_.local[i].maxJd : NAN;
  const double jdUt = std::isnan(local) ? page_.eclipses[i].greatestJd : local;
  // The list stays: the chosen instant is one of its days.
  followedDayJd_ = DayOf(jdUt);
  emit chosen(jdUt);
}

}  // namespace orbelia
