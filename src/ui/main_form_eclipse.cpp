// Eclipses in the main window: the Eclipses tool window, a chosen eclipse
// shown, the engine's notes over the map, and the Sun covered at a point.
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

#include <cmath>

#include "precise/swiss_engine.h"
#include "ui/eclipse_search.h"
#include "ui/main_form.h"
#include "ui/observation_time.h"
#include "ui/tool_windows.h"

namespace orbelia {
namespace {

// Long enough to read two lines, short enough not to stand in the way.
constexpr int kNoteMs = 12000;

}  // namespace

void TMainForm::createEclipseControls() {
  EngineNote = new QLabel(PaintBox);
  EngineNote->setObjectName(QStringLiteral("EngineNote"));
  EngineNote->setWordWrap(true);
  EngineNote->setStyleSheet(
      QStringLiteral("QLabel { background: rgba(0, 0, 0, 190); color: rgb(255, 214, 140); padding: 3px 6px; }"));
  EngineNote->setToolTip(QStringLiteral("Click to hide"));
  EngineNote->installEventFilter(this);  // a click hides it
  EngineNote->hide();

  NoteTimer = new QTimer(this);
  NoteTimer->setObjectName(QStringLiteral("NoteTimer"));
  NoteTimer->setSingleShot(true);
  NoteTimer->setInterval(kNoteMs);
  connect(NoteTimer, &QTimer::timeout, this, [this] { handle([this] { NoteTimerTimer(); }); });
}

void TMainForm::sayNote(const std::string& line) {
  // Said while another is still up: both stand.
  const QString text = QString::fromStdString(line);
  EngineNote->setText(EngineNote->isVisible() ? EngineNote->text() + QLatin1Char('\n') + text : text);
  EngineNote->setGeometry(0, 0, PaintBox->width(), EngineNote->heightForWidth(PaintBox->width()));
  EngineNote->show();
  EngineNote->raise();
  NoteTimer->start();
  notes_.push_back(line);
}

void TMainForm::NoteTimerTimer() {
  NoteTimer->stop();
  EngineNote->hide();
}

void TMainForm::sayFallback() {
  const std::string fallback = precise::FallbackWarning();
  if (fallback.empty() || fallback == saidFallback_) return;
  saidFallback_ = fallback;
  sayNote(EngineNoteLine(fallback));
}

void TMainForm::sayEngineNotes() {
  if (scene_.eclipseProblem != saidProblem_) {
    saidProblem_ = scene_.eclipseProblem;
    if (!saidProblem_.empty()) sayNote("No eclipse shadow: " + EngineNoteLine(saidProblem_, false));
  }
  // Only the shadow asks the engine here; the fallback's line is read then.
  if (scene_.eclipse) sayFallback();
}

std::optional<precise::LocalShadow> TMainForm::sunCoverAt(LatLon point) const {
  if (!scene_.eclipse || scene_.eclipseFrame.kind != precise::EclipseFrame::Kind::Solar) return std::nullopt;
  return precise::ShadowAt(scene_.eclipseFrame, point.latDeg, point.lonDeg);
}

EclipseWindow::View TMainForm::eclipseView() const {
  EclipseWindow::View view;
  view.jdUt = obs_.julianDate;
  view.userShown = Tag(DisplayUserCoordBt) == 1;
  view.place = {state_.UserPos.Lat, state_.UserPos.Lon, 0.0};
  return view;
}

void TMainForm::EclipseBtClick() {
  if (EclipseForm == nullptr) {
    EclipseForm = new EclipseWindow(this);
    connect(EclipseForm, &EclipseWindow::chosen, this, [this](double jdUt) { handle([this, jdUt] { ShowEclipseAt(jdUt); }); });
    // The search may have had to do without the engine's files.
    connect(EclipseForm, &EclipseWindow::pageShown, this, [this] { handle([this] { sayFallback(); }); });
  }
  if (!EclipseForm->isVisible()) PlaceToolWindow(*EclipseForm, *this);
  EclipseForm->show();
  EclipseForm->raise();
  EclipseForm->activateWindow();
  EclipseForm->follow(eclipseView());
}

void TMainForm::ShowEclipseAt(double jdUt) {
  // Julian day of 0001-01-01 00:00, the start of the millisecond time line.
  constexpr double kTimeLineStartJd = 1721425.5;
  const TDateTime utc = FromMsTimeLine(std::llround((jdUt - kTimeLineStartJd) * 86400.0) * 1000);
  // The wall time whose UTC is that instant; a second pass settles a zone
  // offset that differs between now and then.
  TDateTime wall = utc;
  for (int pass = 0; pass < 2; ++pass) {
    const std::int64_t offsetMs = ToMsTimeLine(ObservationUtc(observationStateAt(wall))) - ToMsTimeLine(wall);
    wall = ShiftMs(utc, -offsetMs);
  }
  SunGroup->setFocus();
  writeEditors(TextsOf(wall));
  state_.Cur_Time = wall;
  state_.Valid_Date = true;
  EclipseShadowBt->setChecked(true);
  RefreshDisplay();
}

}  // namespace orbelia
