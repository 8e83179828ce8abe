#include "ui/main_form.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QMenu>
#include <QPainter>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "text/stored_texts.h"
#include "time/convert_error.h"
#include "ui/handler_guard.h"
#include "ui/map_saving.h"
#include "ui/observation_time.h"
#include "ui/places_loading.h"
#include "ui/side_effects.h"
#include "ui/user_coordinates.h"
#include "ui/tool_windows.h"
#include "ui/window_style.h"

namespace orbelia {

TMainForm::TMainForm(SideEffects& effects, const NumberFormat& nf, const QStringList& arguments, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      effects_(effects),
      nf_(nf),
      arguments_(arguments) {
  // The window draws one frame at a time: a spare core halves the shade's share of a tick.
  scene_.nightHelperThread = std::thread::hardware_concurrency() > 1;
  // The places load meanwhile; the names fill in when they are there.
  StartLoadingPlaces();
  createControls();
  handle([this] { FormCreate(); });
  connectHandlers();
  WhenPlacesLoaded(this, [this] { handle([this] { PlacesLoaded(); }); });
}

void TMainForm::PlacesLoaded() {
  placesShown_ = true;
  RefreshDisplay();
}

TMainForm::~TMainForm() {
  // The card reports its hiding, which its deletion with the form's
  // children would do after this form's own members are gone.
  if (CardForm != nullptr) CardForm->disconnect(this);
  FormDestroy();
  // The menus use XPMenu1, which dies before the form's children.
  delete MonthPopup;
  delete MapPopup;
}

void TMainForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Restoring from the task bar is no new show.
  if (!event->spontaneous()) handle([this] { FormShow(); });
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == MonthEdit && event->type() == QEvent::ContextMenu) {
    MonthPopup->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
    return true;
  }
  if (watched == EngineNote && event->type() == QEvent::MouseButtonPress) {
    handle([this] { NoteTimerTimer(); });
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// ---- creation, showing, destruction ----

void TMainForm::FormCreate() {
  SetHintLook(this);
  panelFormCreate();  // before the map, which draws HomeLabel's caption
  state_.Valid_Date = false;
  SetTag(UpDown, 0);
  SetTag(FastAutoBt, kAnimationSpeeds[0].secondsPerTick);
  maps_ = BuildMapBitmaps(QString::fromStdString(ProductName()), QString::fromStdString(HomeCaption()));
  state_.UserPos = TCoord{0, 0};
  state_.UserTimezone = effects_.clock().zoneOffsetNow();
}

void TMainForm::FormShow() {
  panelFormShow();
  // A plain pixel copy: the map's own painter may hold RendBmp open.
  if (maps_.RendBmp.size() == maps_.BaseBmp.size() && maps_.RendBmp.format() == maps_.BaseBmp.format()) {
    std::memcpy(maps_.RendBmp.bits(), maps_.BaseBmp.constBits(),
                static_cast<std::size_t>(maps_.BaseBmp.sizeInBytes()));
  } else {
    maps_.RendBmp = maps_.BaseBmp.copy();
  }
  NowBtClick();
}

void TMainForm::FormDestroy() {
  if (FastTimer != nullptr) FastTimer->stop();
  maps_ = MapBitmaps();
}

// ---- observation time ----

TimeMode TMainForm::timeMode() const {
  if (TimeGmtRadio->isChecked()) return TimeMode::Gmt;
  if (TimeUserRadio->isChecked()) return TimeMode::User;
  return TimeMode::Local;
}

ObservationState TMainForm::observationStateAt(TDateTime wallTime) const {
  ObservationState s;
  s.curTime = wallTime;
  s.mode = timeMode();
  s.userTimezone = state_.UserTimezone;
  // The offset in force at the reading itself, not the one in force now.
  s.localOffset = s.mode == TimeMode::Local ? effects_.clock().zoneOffsetAt(wallTime) : 0;
  s.degreeMinutes = Tag(DegreeFormatBt) == 1;
  s.phases = PhasesBt->isChecked();
  s.terminator = TerminatorBt->isChecked();
  return s;
}

TDateTime TMainForm::checkedInstant(TDateTime t) const {
  ObservationUtc(observationStateAt(t));
  return t;
}

void TMainForm::NowBtClick() {
  SunGroup->setFocus();
  const TDateTime now = NowReading(timeMode(), state_.UserTimezone, effects_.clock());
  writeEditors(TextsOf(now));
  state_.Cur_Time = now;
  state_.Valid_Date = true;
  RefreshDisplay();
}

void TMainForm::TimeRadio(QObject* sender) {
  if (sender == TimeUserRadio) {
    if (const std::optional<std::int32_t> zone = AskCustomZone(effects_, state_.UserTimezone, nf_)) {
      state_.UserTimezone = *zone;
    }
  }
  SunGroup->setFocus();
  RefreshDisplay();
}

// ---- date and time entry ----

EditorTexts TMainForm::editorTexts() const {
  EditorTexts texts;
  for (int i = 0; i < kDateFieldCount; ++i) texts[i] = Editors[i]->text().toStdString();
  return texts;
}

void TMainForm::writeEditors(const EditorTexts& texts) {
  // The window's own writes are not typing.
  const bool outer = !writingEditors_;
  writingEditors_ = true;
  for (int i = 0; i < kDateFieldCount; ++i) Editors[i]->setText(QString::fromStdString(texts[i]));
  if (outer) writingEditors_ = false;
}

void TMainForm::EditChange(QObject* sender) {
  const auto* editor = qobject_cast<QWidget*>(sender);
  if (writingEditors_ || editor == nullptr || !editor->hasFocus()) return;
  state_.Valid_Date = false;
  const std::optional<FieldValues> entry = TypedEntry(editorTexts());
  if (!entry) return;
  writeEditors(TextsOf(*entry));
  state_.Cur_Time = EncodeEntry(*entry, nf_);
  state_.Valid_Date = true;
  RefreshDisplay();
}

void TMainForm::EditExit(QObject*) {
  state_.Valid_Date = false;
  const FieldValues entry = CompletedEntry(editorTexts(), SplitDateTime(effects_.clock().localNow()));
  writeEditors(TextsOf(entry));
  state_.Cur_Time = EncodeEntry(entry, nf_);
  state_.Valid_Date = true;
  RefreshDisplay();
}

bool TMainForm::focusSunGroup() {
  const int failedBefore = failedHandlers_;
  SunGroup->setFocus();
  return failedHandlers_ == failedBefore;
}

void TMainForm::IncLabelMouseDown(QObject* sender, Qt::MouseButtons buttons, Qt::KeyboardModifiers shift) {
  // An editor whose entry was just refused keeps what the user typed; a step
  // on top would overwrite it unseen.
  if (!focusSunGroup()) return;
  state_.Valid_Date = false;
  const int direction = StepDirection(buttons.testFlag(Qt::RightButton), shift.testFlag(Qt::AltModifier),
                                      shift.testFlag(Qt::ControlModifier));
  // A step past the calendar's edge fails here, before anything changes.
  const TDateTime next = checkedInstant(StepInstant(state_.Cur_Time, Tag(sender), direction));
  state_.Cur_Time = next;
  writeEditors(TextsOf(next));
  state_.Valid_Date = true;
  RefreshDisplay();
}

void TMainForm::MonthPopupPopup() {
  const int index = MonthMenuIndex(MonthEdit->text().toStdString());
  for (int i = 0; i < 12; ++i) MonthItems[i]->setChecked(i == index);
}

void TMainForm::MonthClick(QAction* item) {
  SunGroup->setFocus();
  MonthEdit->setText(QString::number(Tag(item)));
}

// ---- time animation ----

void TMainForm::setEditorsEnabled(bool enabled) {
  for (DateTimeEdit* editor : Editors) editor->setEnabled(enabled);
}

void TMainForm::FastAutoBtClick() {
  SunGroup->setFocus();
  if (FastAutoBt->isChecked()) {
    FastTimer->start();
    Ref_Tick = effects_.clock().tickCount();
  } else {
    FastTimer->stop();
  }
  setEditorsEnabled(!FastTimer->isActive());
}

void TMainForm::stopAnimation() {
  FastAutoBt->setChecked(false);
  FastAutoBtClick();
}

void TMainForm::FastTimerTimer() {
  state_.Valid_Date = false;
  const std::uint32_t now = effects_.clock().tickCount();
  const std::int64_t advanceMs = TickAdvanceMs(Tag(FastAutoBt), Ref_Tick, now);
  TDateTime next = 0;
  try {
    next = checkedInstant(ShiftMs(state_.Cur_Time, advanceMs));
  } catch (const ConvertError&) {
    // The edge of the calendar ends the run: one message, not one a tick.
    // The editors still show the last instant whole, so the entry stays valid.
    state_.Valid_Date = true;
    stopAnimation();
    throw;
  }
  if (Tag(FastAutoBt) == 1) Ref_Tick = now;
  state_.Cur_Time = next;
  writeEditors(TextsOf(next));
  state_.Valid_Date = true;
  RefreshDisplay();
}

void TMainForm::UpDownChangingEx(UpDownDirection direction) {
  if (direction == UpDownDirection::None) return;
  const int index = std::clamp(Tag(UpDown) + (direction == UpDownDirection::Up ? 1 : -1), 0, kMaxSpeedIndex);
  SetTag(UpDown, index);
  const bool wasRunning = FastTimer->isActive();
  if (wasRunning) FastTimer->stop();
  SetTag(FastAutoBt, kAnimationSpeeds[index].secondsPerTick);
  FastTimer->setInterval(kAnimationSpeeds[index].intervalMs);
  if (wasRunning) FastTimer->start();
  Ref_Tick = effects_.clock().tickCount();
}

// ---- refresh, readouts, user position ----

void TMainForm::RefreshBtClick() { RefreshDisplay(); }

void TMainForm::LabelDblClick(QObject* sender) {
  if (const auto* label = qobject_cast<const QLabel*>(sender)) effects_.setClipboardText(label->text().toStdString());
}

void TMainForm::DisplayUserCoordBtClick() {
  SetTag(DisplayUserCoordBt, 0);
  if (DisplayUserCoordBt->isChecked()) {
    if (const std::optional<TCoord> position = AskUserPosition(effects_, state_.UserPos, nf_)) {
      state_.UserPos = *position;
      SetTag(DisplayUserCoordBt, 1);
    }
    if (Tag(DisplayUserCoordBt) == 0) DisplayUserCoordBt->setChecked(false);
  }
  enableSkyItem(Tag(DisplayUserCoordBt) == 1);
  showViewChecks();
  RefreshDisplay();
}

void TMainForm::ShowUserPosition(TCoord position) {
  state_.UserPos = position;
  SetTag(DisplayUserCoordBt, 1);
  DisplayUserCoordBt->setChecked(true);
  enableSkyItem(true);
  showViewChecks();
  RefreshDisplay();
}

void TMainForm::DegreeFormatBtClick() {
  SetTag(DegreeFormatBt, Tag(DegreeFormatBt) == 0 ? 1 : 0);
  RefreshDisplay();
}

void TMainForm::RefreshDisplay() {
  if (!state_.Valid_Date) return;
  Observe(observationStateAt(state_.Cur_Time), nf_, obs_);
  observed_ = true;
  for (int i = 0; i < kReadoutCount; ++i) Readouts[i]->setText(QString::fromStdString(obs_.readouts[i]));

  scene_.degreeLines = DisplayDegreeBt->isChecked();
  scene_.timeZoneLines = DisplayTimeZoneBt->isChecked();
  scene_.terminator = TerminatorBt->isChecked();
  scene_.userPosition = Tag(DisplayUserCoordBt) == 1;
  scene_.userPos = state_.UserPos;
  scene_.night = NightStyleOf(nightChecks());
  scene_.twilightLines = TwilightLinesBt->isChecked();
  scene_.eclipse = EclipseShadowBt->isChecked();
  // The Cities are the places': drawn once they are loaded.
  scene_.cities = CitiesBt->isChecked() && LoadedPlaces() != nullptr;
  setPathScene();
  DrawObservation(maps_, scene_, obs_, nf_);
  PaintBox->repaint();
  sayEngineNotes();
  if (SkyForm != nullptr && SkyForm->isVisible()) SkyForm->follow(skyView());
  if (EclipseForm != nullptr && EclipseForm->isVisible()) EclipseForm->follow(eclipseView());
  if (CardForm != nullptr && CardForm->isVisible()) CardForm->follow(cardView());
  if (pointer_ && PointStatus->isVisible()) showPointStatus(*pointer_);
}

SkyWindow::View TMainForm::skyView() const {
  SkyWindow::View view;
  view.place = {state_.UserPos.Lat, state_.UserPos.Lon};
  view.date = DateOfWallMs(ToMsTimeLine(state_.Cur_Time));
  view.mode = timeMode();
  view.userTimezone = state_.UserTimezone;
  if (view.mode == TimeMode::Local) view.zone.clock = &effects_.clock();
  if (view.mode == TimeMode::User) view.zone.fixedOffsetMin = state_.UserTimezone;
  view.utc = obs_.utc;
  view.wallTime = state_.Cur_Time;
  return view;
}

// ---- the map ----

void TMainForm::PaintBoxPaint(QPainter& canvas) {
  ++paintCount_;
  // Qt hands a draw of about a hundred spans or more to its thread pool (a
  // row that the products panel splits counts twice). For what is a plain
  // copy of rows the hand-off costs more than it saves, so the map goes in
  // strips small enough to stay on this thread.
  constexpr int kStripRows = 32;
  const QImage& map = maps_.RendBmp;
  for (int y = 0; y < map.height(); y += kStripRows) {
    canvas.drawImage(QPoint(0, y), map, QRect(0, y, map.width(), std::min(kStripRows, map.height() - y)));
  }
}

void TMainForm::SaveMapBtClick() {
  SaveMapPicture(effects_, maps_.RendBmp, Readouts[GmtLabel]->text().toStdString());
}

void TMainForm::SkyBtClick() {
  if (SkyForm == nullptr) SkyForm = new SkyWindow(nf_, this);
  if (!SkyForm->isVisible()) PlaceToolWindow(*SkyForm, *this);
  SkyForm->show();
  SkyForm->raise();
  SkyForm->activateWindow();
  SkyForm->follow(skyView());
}

NightChecks TMainForm::nightChecks() const { return {NightShadingBt->isChecked(), CityLightsBt->isChecked()}; }

void TMainForm::setNightChecks(NightChecks checks) {
  NightShadingBt->setChecked(checks.shading);
  CityLightsBt->setChecked(checks.lights);
}

// The menu has already toggled the item the user chose; the other follows.
void TMainForm::NightShadingBtClick() {
  setNightChecks(WithShading(nightChecks(), NightShadingBt->isChecked()));
  RefreshDisplay();
}

void TMainForm::CityLightsBtClick() {
  setNightChecks(WithLights(nightChecks(), CityLightsBt->isChecked()));
  RefreshDisplay();
}

void TMainForm::TwilightLinesBtClick() { RefreshDisplay(); }

void TMainForm::enableSkyItem(bool enabled) {
  SkyBt->setEnabled(enabled);
  SkyBt->setToolTip(enabled ? QStringLiteral("The day's sunrise, sunset and twilights, and the Moon, at your position")
                            : QStringLiteral("Needs your position: mark it with the cross button on the toolbar\n"
                                             "(\"Display user coordinates\")"));
}

// ---- wiring ----

void TMainForm::connectHandlers() {
  connect(NowBt, &QToolButton::clicked, this, [this] { handle([this] { NowBtClick(); }); });
  for (QRadioButton* radio : {TimeLocalRadio, TimeGmtRadio, TimeUserRadio}) {
    connect(radio, &QRadioButton::toggled, this, [this, radio](bool checked) {
      if (checked) handle([this, radio] { TimeRadio(radio); });
    });
  }
  for (DateTimeEdit* editor : Editors) {
    connect(editor, &QLineEdit::textChanged, this, [this, editor] { handle([this, editor] { EditChange(editor); }); });
    connect(editor, &DateTimeEdit::exited, this, [this, editor] { handle([this, editor] { EditExit(editor); }); });
  }
  for (StepLabel* label : StepLabels) {
    connect(label, &StepLabel::pressed, this, [this, label](Qt::MouseButtons buttons, Qt::KeyboardModifiers shift) {
      handle([=, this] { IncLabelMouseDown(label, buttons, shift); });
    });
  }
  // The month menu opens through a filter: the editor is disabled while time
  // runs, and a disabled widget handles no context menu of its own.
  MonthEdit->setContextMenuPolicy(Qt::PreventContextMenu);
  MonthEdit->installEventFilter(this);
  connect(MonthPopup, &QMenu::aboutToShow, this, [this] { handle([this] { MonthPopupPopup(); }); });
  for (QAction* item : MonthItems) {
    connect(item, &QAction::triggered, this, [this, item] { handle([this, item] { MonthClick(item); }); });
  }

  connect(FastAutoBt, &QToolButton::clicked, this, [this] { handle([this] { FastAutoBtClick(); }); });
  connect(UpDown, &UpDownControl::changingEx, this,
          [this](UpDownDirection direction) { handle([this, direction] { UpDownChangingEx(direction); }); });
  connect(FastTimer, &QTimer::timeout, this, [this] {
    // A tick never runs inside another handler (a modal box pumps events).
    if (handlerDepth_ == 0) handle([this] { FastTimerTimer(); });
  });

  for (QToolButton* toggle : {TerminatorBt, PhasesBt, DisplayDegreeBt, DisplayTimeZoneBt}) {
    connect(toggle, &QToolButton::clicked, this, [this] { handle([this] { RefreshBtClick(); }); });
  }
  for (int i = SunLatLabel; i < kReadoutCount; ++i) {
    ReadoutLabel* label = Readouts[i];
    connect(label, &ReadoutLabel::doubleClicked, this,
            [this, label] { handle([this, label] { LabelDblClick(label); }); });
  }
  connect(DisplayUserCoordBt, &QToolButton::clicked, this, [this] { handle([this] { DisplayUserCoordBtClick(); }); });
  connect(DegreeFormatBt, &QToolButton::clicked, this, [this] { handle([this] { DegreeFormatBtClick(); }); });

  PaintBox->onPaint = [this](QPainter& canvas) { PaintBoxPaint(canvas); };
  PaintBox->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(PaintBox, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    menuPoint_ = pointAt(at);
    SetPositionBt->setEnabled(menuPoint_.has_value());
    // The menu takes the pointer without the map hearing it leave.
    PaintBoxLeave();
    MapPopup->popup(PaintBox->mapToGlobal(at));
  });
  connect(SaveMapBt, &QAction::triggered, this, [this] { handle([this] { SaveMapBtClick(); }); });
  connect(SkyBt, &QAction::triggered, this, [this] { handle([this] { SkyBtClick(); }); });
  connect(EclipseBt, &QAction::triggered, this, [this] { handle([this] { EclipseBtClick(); }); });
  connect(NightShadingBt, &QAction::triggered, this, [this] { handle([this] { NightShadingBtClick(); }); });
  connect(CityLightsBt, &QAction::triggered, this, [this] { handle([this] { CityLightsBtClick(); }); });
  connect(TwilightLinesBt, &QAction::triggered, this, [this] { handle([this] { TwilightLinesBtClick(); }); });
  connect(EclipseShadowBt, &QAction::triggered, this, [this] { handle([this] { RefreshDisplay(); }); });
  connectPanelHandlers();
  connectViewHandlers();
  connectPointHandlers();
}

}  // namespace orbelia
