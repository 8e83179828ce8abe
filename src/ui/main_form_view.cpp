// The view of the map: the View submenu, dragging and double clicks.
#include <QAction>
#include <QMenu>
#include <QTimer>

#include <cmath>

#include "render/map_view.h"
#include "ui/main_form.h"
#include "ui/view_drag.h"

namespace orbelia {
namespace {

constexpr int kGreenwichTag = -1;
constexpr int kOtherPointTag = -2;

int CentreTag(const MapView& view) {
  if (view.centre != ViewCentre::Point) return static_cast<int>(view.centre);
  return view.centreLatDeg == 0.0 && view.centreLonDeg == 0.0 ? kGreenwichTag : kOtherPointTag;
}

MapView CentredOn(MapView view, LatLon point) {
  view.centre = ViewCentre::Point;
  view.centreLatDeg = point.latDeg;
  view.centreLonDeg = point.lonDeg;
  return view;
}

}  // namespace

void TMainForm::ViewProjectionClick(QAction* item) {
  MapView view = scene_.view;
  view.projection = static_cast<ProjectionKind>(Tag(item));
  ShowMapView(view);
}

void TMainForm::ViewCentreClick(QAction* item) {
  // A second click on the checked centre keeps it.
  const int tag = Tag(item);
  MapView view = scene_.view;
  if (tag == kGreenwichTag) {
    view = CentredOn(view, {0.0, 0.0});
  } else {
    view.centre = static_cast<ViewCentre>(tag);
  }
  ShowMapView(view);
}

void TMainForm::ShowMapView(const MapView& view) {
  scene_.view = view;
  showViewChecks();
  redrawMap();
}

void TMainForm::goToPlace(LatLon place, TCoord position) {
  // The globe shows half the Earth and the azimuthal map squeezes the far
  // side into its rim: they turn to the place. The flat map and the oval
  // show it where it is.
  const ProjectionKind kind = scene_.view.projection;
  const bool turns = kind == ProjectionKind::Globe || kind == ProjectionKind::Azimuthal;
  if (turns && scene_.view.centre != ViewCentre::User) scene_.view = CentredOn(scene_.view, place);
  ShowUserPosition(position);
}

void TMainForm::SetNightStyle(NightStyle style) {
  setNightChecks({style != NightStyle::None, style == NightStyle::Lights});
  RefreshDisplay();
}

void TMainForm::SetEclipseShadow(bool on) {
  EclipseShadowBt->setChecked(on);
  RefreshDisplay();
}

void TMainForm::showViewChecks() {
  // Without the position shown, a view centred on it stays where it is.
  const bool userShown = Tag(DisplayUserCoordBt) == 1;
  if (!userShown && scene_.view.centre == ViewCentre::User) {
    scene_.view = CentredOn(scene_.view, {state_.UserPos.Lat, state_.UserPos.Lon});
  }
  for (QAction* item : ProjectionItems) item->setChecked(Tag(item) == static_cast<int>(scene_.view.projection));
  const int centre = CentreTag(scene_.view);
  for (QAction* item : CentreItems) item->setChecked(Tag(item) == centre);
  QAction* userItem = CentreItems[1];
  userItem->setEnabled(userShown);
  userItem->setToolTip(userShown ? QStringLiteral("The position marked with the cross button")
                                 : QStringLiteral("Needs your position: mark it with the cross button on the toolbar\n"
                                                  "(\"Display user coordinates\")"));
}

MapProjection TMainForm::shownProjection() const {
  const QRect box = MapBoxOf(maps_.RendBmp.size(), maps_.fit);
  const ViewAnchors anchors{static_cast<double>(obs_.sunDecDeg),  static_cast<double>(obs_.sunLonDeg),
                            static_cast<double>(obs_.moonDecDeg), static_cast<double>(obs_.moonLonDeg),
                            state_.UserPos.Lat,                   state_.UserPos.Lon};
  return ProjectionAt(scene_.view, anchors, box.width(), box.height());
}

PixelF TMainForm::shownPixel(QPointF at) const {
  // The centre of the paint box's pixel, on the picture and then in the
  // whole map's box.
  const QRect box = MapBoxOf(maps_.RendBmp.size(), maps_.fit);
  const double sx = static_cast<double>(maps_.RendBmp.width()) / std::max(1, PaintBox->width());
  const double sy = static_cast<double>(maps_.RendBmp.height()) / std::max(1, PaintBox->height());
  return {(std::floor(at.x()) + 0.5) * sx - box.x(), (std::floor(at.y()) + 0.5) * sy - box.y()};
}

void TMainForm::redrawMap() {
  if (!observed_ || maps_.RendBmp.isNull()) return;
  DrawObservation(maps_, scene_, obs_, nf_);
  PaintBox->repaint();
}

void TMainForm::PaintBoxMouseDown(Qt::MouseButton button, QPointF at) {
  if (button != Qt::LeftButton || !observed_ || maps_.RendBmp.isNull()) return;
  drag_ = Drag{};
  drag_.pressed = true;
  drag_.from = shownPixel(at);
  drag_.start = shownProjection();
  drag_.grabbed = drag_.start.inverse(drag_.from.x, drag_.from.y);
}

void TMainForm::PaintBoxMouseMove(Qt::MouseButtons buttons, QPointF at) {
  pointer_ = at;
  if (drag_.pressed && buttons.testFlag(Qt::LeftButton)) dragTo(at);
  showPointStatus(at);
}

void TMainForm::dragTo(QPointF at) {
  const PixelF to = shownPixel(at);
  // A click that does not move leaves a followed centre alone.
  if (!drag_.moved && to.x == drag_.from.x && to.y == drag_.from.y) return;
  if (!drag_.moved) PaintBox->setCursor(Qt::ClosedHandCursor);
  const LatLon previous = drag_.moved ? LatLon{scene_.view.centreLatDeg, scene_.view.centreLonDeg}
                                      : LatLon{drag_.start.centreLatDeg(), drag_.start.centreLonDeg()};
  drag_.moved = true;
  ShowMapView(CentredOn(scene_.view, DraggedCentre(drag_.start, drag_.grabbed, drag_.from, to, previous)));
}

void TMainForm::PaintBoxMouseUp(Qt::MouseButton button) {
  if (button != Qt::LeftButton) return;
  if (drag_.moved) PaintBox->unsetCursor();
  // A click on the Earth: its card, unless a second click makes it a double click.
  if (drag_.pressed && !drag_.moved && drag_.grabbed) {
    clicked_ = *drag_.grabbed;
    ClickTimer->start();
  }
  drag_ = Drag{};
}

void TMainForm::PaintBoxDblClick(Qt::MouseButton button, QPointF at) {
  if (button != Qt::LeftButton || !observed_ || maps_.RendBmp.isNull()) return;
  // The second press of a double click is no click of its own.
  ClickTimer->stop();
  drag_ = Drag{};
  const PixelF pixel = shownPixel(at);
  if (const std::optional<LatLon> point = shownProjection().inverse(pixel.x, pixel.y)) {
    ShowMapView(CentredOn(scene_.view, *point));
  }
}

void TMainForm::connectViewHandlers() {
  for (QAction* item : ProjectionItems) {
    connect(item, &QAction::triggered, this, [this, item] { handle([this, item] { ViewProjectionClick(item); }); });
  }
  for (QAction* item : CentreItems) {
    connect(item, &QAction::triggered, this, [this, item] { handle([this, item] { ViewCentreClick(item); }); });
  }
  PaintBox->onMouseDown = [this](Qt::MouseButton button, QPointF at) {
    handle([=, this] { PaintBoxMouseDown(button, at); });
  };
  PaintBox->onMouseMove = [this](Qt::MouseButtons buttons, QPointF at) {
    handle([=, this] { PaintBoxMouseMove(buttons, at); });
  };
  PaintBox->onMouseUp = [this](Qt::MouseButton button) { handle([=, this] { PaintBoxMouseUp(button); }); };
  PaintBox->onDoubleClick = [this](Qt::MouseButton button, QPointF at) {
    handle([=, this] { PaintBoxDblClick(button, at); });
  };
}

}  // namespace orbelia
