#include "ui/point_card.h"

#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "geo/geodesic.h"
#include "places/gazetteer.h"
#include "platform/zone_clock.h"
#include "text/number_text.h"
#include "ui/places_loading.h"
#include "ui/row_group.h"
#include "ui/sun_cover.h"
#include "ui/tool_windows.h"

namespace orbelia {
namespace {

void SetText(QLabel* label, const std::string& text) {
  const QString q = QString::fromStdString(text);
  if (label->text() != q) label->setText(q);
}

// The date of an instant on a zone's clock.
SkyDate DateAt(std::int64_t utcMs, const SkyZone& zone) {
  return DateOfWallMs(utcMs + std::int64_t{zone.offsetAtUtc(utcMs)} * 60'000);
}

bool SameDate(const SkyDate& a, const SkyDate& b) { return a.year == b.year && a.month == b.month && a.day == b.day; }

}  // namespace

PointCard::PointCard(const NumberFormat& nf, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      nf_(nf) {
  setObjectName(QStringLiteral("PointCard"));
  setWindowTitle(QStringLiteral("Point on the Map"));
  if (parent != nullptr) setFont(parent->font());
  auto* layout = new QVBoxLayout(this);
  PointLabel = new QLabel(this);
  PlaceLabel = new QLabel(this);
  SkyLabel = new QLabel(this);
  EclipseLabel = new QLabel(this);
  EclipseLabel->setObjectName(QStringLiteral("EclipseLabel"));
  EclipseLabel->hide();
  for (QLabel* label : {PointLabel, PlaceLabel, SkyLabel, EclipseLabel}) {
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(label);
  }

  DayGroup = new QGroupBox(this);
  SkyEventRows(day_, SkyZone{}, nf_, rows_);
  DayValues = AddRows(DayGroup, rows_);
  layout->addWidget(DayGroup);

  PathGroup = new QGroupBox(QStringLiteral("From your position"), this);
  PathRows({}, nf_, rows_);
  PathValues = AddRows(PathGroup, rows_);
  layout->addWidget(PathGroup);

  SetPositionBt = new QPushButton(QStringLiteral("Set as Your Position"), this);
  SetPositionBt->setObjectName(QStringLiteral("SetPositionBt"));
  SetPositionBt->setToolTip(QStringLiteral("Marks this point as your position"));
  layout->addWidget(SetPositionBt, 0, Qt::AlignRight);
  connect(SetPositionBt, &QPushButton::clicked, this,
          [this] { emit setAsPosition(shown_.point.latDeg, shown_.point.lonDeg); });
  // The clock and the sky change with every tick: room for the widest text,
  // so a new text never lays the card out again.
  SkyLabel->setMinimumWidth(fontMetrics().horizontalAdvance(
      QStringLiteral("astronomical twilight   Sun alt -00.0\u00B0 az 000.0\u00B0   Moon alt -00.0\u00B0 az 000.0\u00B0")));
  layout->setSizeConstraint(QLayout::SetFixedSize);
  CloseOnEscape(*this);
}

void PointCard::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (!event->spontaneous()) emit closed();
}

void PointCard::follow(const View& view) {
  const Gazetteer* places = LoadedPlaces();
  const bool samePoint = haveDay_ && view.point.latDeg == shown_.point.latDeg && view.point.lonDeg == shown_.point.lonDeg;
  // The geodesics (some 40 µs each) change with the points, not the time.
  const bool sameFrom = samePoint && view.from.has_value() == shown_.from.has_value() &&
                        (!view.from || (view.from->latDeg == shown_.from->latDeg &&
                                        view.from->lonDeg == shown_.from->lonDeg));
  // The nearest place once the places are loaded: until then the day goes
  // by UTC, and it is computed again in the place's zone when they come.
  if (!samePoint) {
    haveNearest_ = false;
    zone_ = SkyZone{};
  }
  const bool findNearest = !haveNearest_ && places != nullptr && places->size() > 0;
  if (findNearest) {
    place_ = places->nearest(view.point.latDeg, view.point.lonDeg);
    const ZoneClock* clock = ZoneClock::Named(places->at(place_).zone);
    zone_ = clock != nullptr ? SkyZone{clock, 0} : SkyZone{};
    const Place& place = places->at(place_);
    placeKm_ = SolveGeodesic(view.point.latDeg, view.point.lonDeg, place.latDeg, place.lonDeg).distanceKm;
    haveNearest_ = true;
  }
  const SkyDate date = DateAt(view.frame.utcMs, zone_);
  if (!samePoint || findNearest || !SameDate(date, day_.date)) {
    ComputeDayEvents({view.point.latDeg, view.point.lonDeg}, date, zone_, day_);
    ++dayComputations_;
    SkyEventRows(day_, zone_, nf_, rows_);
    SetTexts(DayValues, rows_);
  }
  haveDay_ = true;

  ComputePointSky(view.frame, view.point.latDeg, view.point.lonDeg, sky_);
  text_.clear();
  AppendPlaceText(text_, {view.point.latDeg, view.point.lonDeg}, nf_, view.degreesMinutes);
  text_ += "   ";
  text_ += sky_.locator;
  SetText(PointLabel, text_);

  text_.clear();
  if (haveNearest_ && places != nullptr) {
    const Place& place = places->at(place_);
    text_ = "Nearest place: " + place.name + ", " + place.country + " (";
    AppendFixed(text_, placeKm_, 0, nf_);
    text_ += " km), ";
    AppendPlaceClock(text_, place.zone, view.frame.utcMs, zone_.offsetAtUtc(view.frame.utcMs), nf_);
  } else {
    text_ = places == nullptr ? "Nearest place: looking it up..." : "No places known";
  }
  SetText(PlaceLabel, text_);

  text_.clear();
  text_ += LightText(sky_.light);
  text_ += "   ";
  AppendSunMoon(text_, sky_, nf_);
  SetText(SkyLabel, text_);

  if (view.sunCover) {
    text_ = "Solar eclipse: ";
    if (!AppendSunCover(text_, *view.sunCover, nf_)) {
      text_ += view.sunCover->sunUp ? "the Sun is not covered here" : "the Sun is down here";
    }
    SetText(EclipseLabel, text_);
  }
  // Shown or hidden only as an eclipse begins or ends: the card's size stays.
  if (EclipseLabel->isHidden() == view.sunCover.has_value()) EclipseLabel->setVisible(view.sunCover.has_value());

  text_.clear();
  AppendDayHeading(text_, day_);
  DayGroup->setTitle(QStringLiteral("Today there: ") + QString::fromStdString(text_));

  shown_ = view;
  if (sameFrom) return;
  if (view.from) {
    PathRows(PairOf(view.from->latDeg, view.from->lonDeg, view.point.latDeg, view.point.lonDeg), nf_, rows_);
    SetTexts(PathValues, rows_);
    PathGroup->setTitle(QStringLiteral("From your position"));
  } else {
    for (QLabel* value : PathValues) value->clear();
    PathGroup->setTitle(QStringLiteral("From your position: mark it first (the cross button)"));
  }
}

}  // namespace orbelia
