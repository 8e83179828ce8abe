// The map as a question: the status line under the pointer, the card of a
// clicked point, "Set as Your Position", "Go to Place..." and the Cities.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTimer>

#include <algorithm>

#include "places/gazetteer.h"
#include "platform/zone_clock.h"
#include "text/input_error.h"
#include "ui/main_form.h"
#include "ui/places_loading.h"
#include "ui/side_effects.h"
#include "ui/sun_cover.h"
#include "ui/tool_windows.h"

namespace orbelia {
namespace {

constexpr int kStatusHeight = 18;
// The phase panel in the map's bottom-left corner, 147 pixels wide.
constexpr int kPhasePanelRight = 148;

}  // namespace

void TMainForm::createPointControls() {
  PointStatus = new QLabel(PaintBox);
  PointStatus->setObjectName(QStringLiteral("PointStatus"));
  // Over the map only while it is pointed at, so the picture itself stays
  // as drawn; the pointer passes through it.
  PointStatus->setAttribute(Qt::WA_TransparentForMouseEvents);
  PointStatus->setStyleSheet(QStringLiteral("QLabel { background: rgba(0, 0, 0, 170); color: white; padding-left: 6px; }"));
  PointStatus->setGeometry(0, PaintBox->height() - kStatusHeight, PaintBox->width(), kStatusHeight);
  PointStatus->hide();

  ClickTimer = new QTimer(this);
  ClickTimer->setObjectName(QStringLiteral("ClickTimer"));
  ClickTimer->setSingleShot(true);
  ClickTimer->setInterval(QApplication::doubleClickInterval());
}

std::optional<LatLon> TMainForm::pointAt(QPointF at) const {
  if (!observed_ || maps_.RendBmp.isNull()) return std::nullopt;
  const PixelF pixel = shownPixel(at);
  return shownProjection().inverse(pixel.x, pixel.y);
}

PointSkyFrame TMainForm::pointSkyFrame() const {
  PointSkyFrame frame;
  frame.utcMs = ToMsTimeLine(obs_.utc);
  frame.sunDecDeg = static_cast<double>(obs_.sunDecDeg);
  frame.sunLonDeg = static_cast<double>(obs_.sunLonDeg);
  frame.moonDecDeg = static_cast<double>(obs_.moonDecDeg);
  frame.moonLonDeg = static_cast<double>(obs_.moonLonDeg);
  frame.moonParallaxArcmin = static_cast<double>(obs_.moonParallaxArcmin);
  return frame;
}

void TMainForm::showPointStatus(QPointF at) {
  const std::optional<LatLon> point = pointAt(at);
  if (!point) {
    PointStatus->hide();
    return;
  }
  const PointSkyFrame frame = pointSkyFrame();
  PointReadout(frame, point->latDeg, point->lonDeg, nf_, Tag(DegreeFormatBt) == 1, LoadedPlaces(), pointSky_,
               statusText_);
  if (const std::optional<precise::LocalShadow> cover = sunCoverAt(*point)) {
    statusText_ += "   ";
    if (!AppendSunCover(statusText_, *cover, nf_)) statusText_.resize(statusText_.size() - 3);
  }
  PointStatus->setText(QString::fromStdString(statusText_));
  // At the edge away from the pointer; at the bottom, beside the phase
  // panel rather than over it.
  const bool top = at.y() >= PaintBox->height() - 2 * kStatusHeight;
  const int x = !top && PhasesBt->isChecked() ? kPhasePanelRight : 0;
  // At the top, below the engine's note while that is up.
  const int topY = EngineNote->isVisible() ? EngineNote->height() : 0;
  const QRect place(x, top ? topY : PaintBox->height() - kStatusHeight, PaintBox->width() - x, kStatusHeight);
  if (PointStatus->geometry() != place) PointStatus->setGeometry(place);
  PointStatus->show();
}

void TMainForm::PaintBoxLeave() {
  pointer_.reset();
  PointStatus->hide();
}

void TMainForm::ClickTimerTimer() { ShowPointCard(clicked_); }

PointCard::View TMainForm::cardView() const {
  PointCard::View view;
  view.point = clicked_;
  if (CardForm != nullptr) view.point = CardForm->shown().point;
  if (Tag(DisplayUserCoordBt) == 1) view.from = LatLon{state_.UserPos.Lat, state_.UserPos.Lon};
  view.frame = pointSkyFrame();
  view.degreesMinutes = Tag(DegreeFormatBt) == 1;
  view.sunCover = sunCoverAt(view.point);
  return view;
}

void TMainForm::ShowPointCard(LatLon point) {
  if (CardForm == nullptr) {
    CardForm = new PointCard(nf_, this);
    connect(CardForm, &PointCard::setAsPosition, this, [this](double latDeg, double lonDeg) {
      handle([=, this] { SetUserPosition(latDeg, lonDeg); });
    });
    connect(CardForm, &PointCard::closed, this, [this] { handle([this] { PointCardClosed(); }); });
  }
  PointCard::View view = cardView();
  view.point = point;
  view.sunCover = sunCoverAt(point);
  CardForm->follow(view);
  if (!CardForm->isVisible()) placeCard(point);
  CardForm->show();
  CardForm->raise();
  RefreshDisplay();  // the path to the point
}

void TMainForm::placeCard(LatLon point) {
  // Beside the window; over it only away from the point, as well as from
  // the map's middle.
  std::optional<QPoint> keepClear;
  if (const std::optional<PixelF> pixel = shownProjection().forward(point.latDeg, point.lonDeg)) {
    const QRect box = MapBoxOf(maps_.RendBmp.size(), maps_.fit);
    const double sx = static_cast<double>(std::max(1, PaintBox->width())) / std::max(1, maps_.RendBmp.width());
    const double sy = static_cast<double>(std::max(1, PaintBox->height())) / std::max(1, maps_.RendBmp.height());
    keepClear = PaintBox->mapToGlobal(QPointF((pixel->x + box.x()) * sx, (pixel->y + box.y()) * sy)).toPoint();
  }
  PlaceToolWindow(*CardForm, *this, keepClear);
}

void TMainForm::PointCardClosed() { RefreshDisplay(); }

void TMainForm::setPathScene() {
  scene_.path.reset();
  if (CardForm == nullptr || !CardForm->isVisible() || Tag(DisplayUserCoordBt) != 1) return;
  const LatLon to = CardForm->shown().point;
  scene_.path = MapPath{state_.UserPos.Lat, state_.UserPos.Lon, to.latDeg, to.lonDeg};
}

void TMainForm::SetUserPosition(double latDeg, double lonDeg) {
  ShowUserPosition(TCoord{static_cast<float>(latDeg), static_cast<float>(lonDeg)});
}

void TMainForm::SetPositionBtClick() {
  if (menuPoint_) SetUserPosition(menuPoint_->latDeg, menuPoint_->lonDeg);
}

void TMainForm::GoToPlaceBtClick() {
  std::string text;
  std::optional<std::size_t> chosen;
  if (!effects_.placeBox(text, chosen)) return;
  // The box offers places only once they are loaded.
  const Gazetteer* places = LoadedPlaces();
  if (chosen && places != nullptr) {
    const Place& place = places->at(*chosen);
    goToPlace({place.latDeg, place.lonDeg}, {static_cast<float>(place.latDeg), static_cast<float>(place.lonDeg)});
    return;
  }
  if (text.find_first_not_of(' ') == std::string::npos) return;
  // Typed coordinates need no places; a name waits for them, the window not.
  static const Gazetteer kNoPlaces{std::string_view()};
  try {
    const ResolvedPlace place = ResolvePlace(text, nf_, places != nullptr ? places : &kNoPlaces);
    goToPlace({place.latDeg, place.lonDeg}, place.coord);
  } catch (const InputError& e) {
    effects_.showError(places != nullptr ? e.what() : "The places are still loading: try the name again in a moment.");
  }
}

void TMainForm::CitiesBtClick() { RefreshDisplay(); }

void TMainForm::SetCities(bool on) {
  CitiesBt->setChecked(on);
  RefreshDisplay();
}

void TMainForm::connectPointHandlers() {
  PaintBox->onLeave = [this] { handle([this] { PaintBoxLeave(); }); };
  connect(ClickTimer, &QTimer::timeout, this, [this] { handle([this] { ClickTimerTimer(); }); });
  connect(SetPositionBt, &QAction::triggered, this, [this] { handle([this] { SetPositionBtClick(); }); });
  connect(GoToPlaceBt, &QAction::triggered, this, [this] { handle([this] { GoToPlaceBtClick(); }); });
  connect(CitiesBt, &QAction::triggered, this, [this] { handle([this] { CitiesBtClick(); }); });
}

}  // namespace orbelia
