#include "ui/sky_window.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>

#include "places/gazetteer.h"
#include "platform/zone_clock.h"
#include "ui/places_loading.h"
#include "ui/row_group.h"
#include "ui/tool_windows.h"

namespace orbelia {
namespace {

constexpr const char* kPlaceTimeText = "Times of the place: the zone of the nearest town";

bool SameDay(const SkyWindow::View& a, const SkyWindow::View& b) {
  return a.place.latDeg == b.place.latDeg && a.place.lonDeg == b.place.lonDeg && a.date.year == b.date.year &&
         a.date.month == b.date.month && a.date.day == b.date.day && a.mode == b.mode &&
         a.zone.clock == b.zone.clock && (a.mode != TimeMode::User || a.userTimezone == b.userTimezone);
}

}  // namespace

SkyWindow::SkyWindow(const NumberFormat& nf, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      nf_(nf) {
  setObjectName(QStringLiteral("SkyWindow"));
  setWindowTitle(QStringLiteral("Sun and Moon at Your Position"));
  if (parent != nullptr) setFont(parent->font());
  auto* layout = new QVBoxLayout(this);
  PlaceLabel = new QLabel(this);
  layout->addWidget(PlaceLabel);
  PlaceTimeBox = new QCheckBox(QString::fromLatin1(kPlaceTimeText), this);
  PlaceTimeBox->setObjectName(QStringLiteral("PlaceTimeBox"));
  PlaceTimeBox->setToolTip(QStringLiteral("Times in the zone of the place nearest your position, daylight saving "
                                          "included,\ninstead of the main window's time"));
  layout->addWidget(PlaceTimeBox);
  connect(PlaceTimeBox, &QCheckBox::toggled, this, [this] { follow(given_); });

  DayGroup = new QGroupBox(this);
  SkyEventRows(day_, SkyZone{}, nf_, rows_);
  DayValues = AddRows(DayGroup, rows_);
  layout->addWidget(DayGroup);

  NowGroup = new QGroupBox(QStringLiteral("At the window's instant"), this);
  SkyNowRows(SkyNow{}, nf_, rows_);
  rows_.insert(rows_.begin(), SkyRow{"Time", {}});
  NowValues = AddRows(NowGroup, rows_);
  NowTimeLabel = NowValues.front();
  NowValues.erase(NowValues.begin());
  layout->addWidget(NowGroup);
  // One column of captions for both groups.
  int captionWidth = 0;
  for (QGroupBox* group : {DayGroup, NowGroup}) {
    const auto* grid = static_cast<QGridLayout*>(group->layout());
    for (int r = 0; r < grid->rowCount(); ++r) captionWidth = std::max(captionWidth, grid->itemAtPosition(r, 0)->widget()->sizeHint().width());
  }
  for (QGroupBox* group : {DayGroup, NowGroup}) static_cast<QGridLayout*>(group->layout())->setColumnMinimumWidth(0, captionWidth);
  // Values that change on every tick get room for their widest text, so
  // that a new text never lays the window out again.
  const int valueWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00 (UTC+00:00)"));
  // Plain labels: a selectable one lays its text out as a document on every
  // change, which would cost an animation tick several times over.
  for (QLabel* value : NowValues) {
    value->setFixedWidth(valueWidth);
    value->setTextInteractionFlags(Qt::NoTextInteraction);
  }
  NowTimeLabel->setFixedWidth(valueWidth);
  NowTimeLabel->setTextInteractionFlags(Qt::NoTextInteraction);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  CloseOnEscape(*this);
}

SkyWindow::View SkyWindow::inPlaceTime(const View& given) {
  View view = given;
  // Until the places are loaded, the times of the window's mode.
  const Gazetteer* places = LoadedPlaces();
  if (places == nullptr || places->size() == 0) return view;
  const Place& place = places->at(places->nearest(view.place.latDeg, view.place.lonDeg));
  const ZoneClock* clock = ZoneClock::Named(place.zone);
  if (clock == nullptr) return view;
  const std::int64_t utcMs = ToMsTimeLine(view.utc);
  const std::int64_t wallMs = utcMs + std::int64_t{clock->offsetAtUtc(utcMs)} * 60'000;
  view.zone = SkyZone{clock, 0};
  view.mode = TimeMode::Local;
  view.date = DateOfWallMs(wallMs);
  view.wallTime = FromMsTimeLine(wallMs);
  placeText_ = "Times of the place: " + place.zone + " (nearest town: " + place.name + ")";
  return view;
}

void SkyWindow::follow(const View& given) {
  given_ = given;
  placeText_.clear();
  const View view = PlaceTimeBox->isChecked() ? inPlaceTime(given) : given;
  if (!haveDay_ || !SameDay(view, shown_)) {
    ComputeDayEvents(view.place, view.date, view.zone, day_);
    ++dayComputations_;
    haveDay_ = true;
    SkyEventRows(day_, view.zone, nf_, rows_);
    SetTexts(DayValues, rows_);
    text_ = "Your position: ";
    AppendPlaceText(text_, view.place, nf_);
    PlaceLabel->setText(QString::fromStdString(text_));
    text_.clear();
    AppendDayHeading(text_, day_);
    DayGroup->setTitle(QString::fromStdString(text_));
  }
  shown_ = view;

  SkyNowRows(SkyAt(view.place, view.utc), nf_, rows_);
  SetTexts(NowValues, rows_);
  text_.clear();
  AppendDateTimeText(text_, view.wallTime, nf_);
  NowTimeLabel->setText(QString::fromStdString(text_));
  const QString boxText = QString::fromStdString(placeText_.empty() ? kPlaceTimeText : placeText_);
  if (PlaceTimeBox->text() != boxText) PlaceTimeBox->setText(boxText);
}

}  // namespace orbelia
