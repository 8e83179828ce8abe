// The window program. Besides the optional first argument that the window
// reads itself, --help, --version, five options for scripts and four that
// set up the view (see ProgramUsage).
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "about/about_form.h"
#include "files/atomic_file.h"
#include "platform/system_locale.h"
#include "platform/system_services.h"
#include "render/image_codecs.h"
#include "shell/qt_web_pages.h"
#include "text/version_text.h"
#include "ui/main_form.h"
#include "ui/program_options.h"
#include "ui/qt_side_effects.h"
#include "ui/tool_windows.h"
#include "ui/window_style.h"

namespace {

constexpr int kJpegQuality = 97;

// Writes a picture of a window in the format its suffix names; false, with
// one line on stderr, when it cannot be written.
bool SavePicture(const QImage& picture, const QString& path) {
  try {
    const bool jpeg = std::string(*orbelia::PictureFormatOf(path)) == "JPEG";
    orbelia::WriteFileAtomically(path, jpeg ? orbelia::EncodeJpeg(picture, kJpegQuality) : orbelia::EncodePng(picture));
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "orbelia: %s\n", e.what());
    return false;
  }
}

bool SavePicture(QWidget& window, const QString& path) { return SavePicture(window.grab().toImage(), path); }

// Without a display Qt would abort with a page of advice; one line says it.
bool DisplayNamed(const QStringList& arguments) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return true;
  for (const QString& a : arguments) {
    if (a == QLatin1String("-platform") || a == QLatin1String("--platform")) return true;
  }
  return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
  (void)arguments;
  return true;
#endif
}

// While the platform starts its messages are held back; its failure (a
// display that does not answer) gives one line and status 1 instead of
// Qt's page of advice.
QString g_platformWarning;
QStringList g_heldMessages;
void StartupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtFatalMsg) {
    const QString reason = g_platformWarning.isEmpty() ? message : g_platformWarning;
    std::fprintf(stderr, "orbelia: cannot open a window: %s\n", qPrintable(reason.section(QLatin1Char('\n'), 0, 0)));
    std::fflush(stderr);
    std::_Exit(1);
  }
  const bool platform = context.category != nullptr && QLatin1String(context.category).startsWith(QLatin1String("qt.qpa"));
  if (platform && g_platformWarning.isEmpty()) g_platformWarning = message;
  g_heldMessages << message;
}

bool WriteOut(const char* text) { return std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0; }

// Calls done once the window is on screen with its first picture, and with
// the places (names, the Cities) in it.
void WhenShown(orbelia::TMainForm& form, std::function<void()> done) {
  auto* poll = new QTimer(&form);
  QObject::connect(poll, &QTimer::timeout, &form, [&form, poll, done] {
    const QWindow* window = form.windowHandle();
    if (window == nullptr || !window->isExposed() || form.paintCount() == 0 || !form.placesShown()) return;
    poll->stop();
    done();
  });
  poll->start(0);
}

// Calls done once the window that `window` names (it may not exist yet) is
// exposed on screen.
void WhenExposed(QObject* owner, std::function<QWidget*()> window, std::function<void()> done) {
  auto* poll = new QTimer(owner);
  QObject::connect(poll, &QTimer::timeout, owner, [poll, window, done] {
    const QWidget* widget = window();
    const QWindow* handle = widget != nullptr ? widget->windowHandle() : nullptr;
    if (handle == nullptr || !handle->isExposed()) return;
    poll->stop();
    done();
  });
  poll->start(50);
}

}  // namespace

int main(int argc, char** argv) {
  QStringList given;
  for (int i = 1; i < argc; ++i) given << QString::fromLocal8Bit(argv[i]);
  const orbelia::ProgramOptions options = orbelia::ParseProgramOptions(given, orbelia::SystemNumberFormat());
  if (options.error) {
    std::fprintf(stderr, "%s\n", options.error->c_str());
    return 2;
  }
  if (options.help || options.version) {
    const std::string version = "orbelia " + orbelia::VersionText() + "\n";
    if (WriteOut(options.help ? orbelia::ProgramUsage().c_str() : version.c_str())) return 0;
    std::perror("orbelia: cannot write the output");
    return 1;
  }
  if (!DisplayNamed(given)) {
    std::fputs("orbelia: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); orbelia-cli works without one\n",
               stderr);
    return 1;
  }

  // The window is laid out in pixels and is not scaled with the screen's
  // dots per inch; a user who wants scaling can still set the variable.
  if (qEnvironmentVariableIsEmpty("QT_ENABLE_HIGHDPI_SCALING")) qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  qInstallMessageHandler(StartupMessages);
  QApplication app(argc, argv);
  qInstallMessageHandler(nullptr);
  for (const QString& message : g_heldMessages) std::fprintf(stderr, "%s\n", qPrintable(message));
  QApplication::setApplicationName(QStringLiteral("Orbelia"));
  QApplication::setStyle(QStringLiteral("Fusion"));
  QApplication::setFont(orbelia::WindowFont());
  // The window reads the first argument as the user gave it (Qt's own taken
  // out): "orbelia --screenshot x.png nopanel" keeps the panel.
  QStringList windowArguments = QApplication::arguments();
  windowArguments.removeFirst();

  orbelia::QtWebPages webPages;
  orbelia::QtLauncher launcher;
  const std::unique_ptr<orbelia::MachineIdentity> identity = orbelia::MakeSystemMachineIdentity();
  const std::unique_ptr<orbelia::Composition> composition = orbelia::MakeSystemComposition();
  orbelia::QtSideEffects effects;
  effects.setServices({&webPages, &launcher, identity.get(), composition.get()});
  orbelia::TMainForm form(effects, orbelia::SystemNumberFormat(), windowArguments);
  effects.setOwner(&form);
  // The start-up options do what the toolbar and the map menu would; the
  // first picture shows them.
  if (options.user) form.ShowUserPosition(*options.user);
  if (options.night) form.SetNightStyle(*options.night);
  if (options.eclipse) form.SetEclipseShadow(true);
  if (options.cities) form.SetCities(true);
  if (options.view) form.ShowMapView(*options.view);
  form.show();

  if (!options.aboutScreenshot.isEmpty()) {
    // Shown without a modal loop of its own, so that this loop can grab it.
    WhenShown(form, [&form, &effects, &options] {
      auto* about = new orbelia::TAboutForm(effects, &form);
      about->setAttribute(Qt::WA_DeleteOnClose);
      orbelia::PlaceToolWindow(*about, form);
      about->show();
      WhenExposed(about, [about] { return about; }, [about, &options] {
        QCoreApplication::exit(SavePicture(*about, options.aboutScreenshot) ? 0 : 1);
      });
    });
  } else if (!options.skyScreenshot.isEmpty()) {
    WhenShown(form, [&form, &options] {
      form.ShowUserPosition(options.skyPosition);
      form.SkyBt->trigger();
      WhenExposed(&form, [&form] { return form.SkyForm; }, [&form, &options] {
        QCoreApplication::exit(SavePicture(*form.SkyForm, options.skyScreenshot) ? 0 : 1);
      });
    });
  } else if (!options.eclipsesScreenshot.isEmpty()) {
    WhenShown(form, [&form, &options] {
      form.EclipseBt->trigger();
      // Once its list has come from the search's thread.
      WhenExposed(&form, [&form]() -> QWidget* {
        return form.EclipseForm != nullptr && !form.EclipseForm->searching() ? form.EclipseForm : nullptr;
      }, [&form, &options] {
        QCoreApplication::exit(SavePicture(*form.EclipseForm, options.eclipsesScreenshot) ? 0 : 1);
      });
    });
  } else if (!options.mapMenuScreenshot.isEmpty()) {
    WhenShown(form, [&form, &options] {
      form.CityLightsBt->trigger();
      form.MapPopup->popup(form.PaintBox->mapToGlobal(QPoint(560, 170)));
      WhenExposed(&form, [&form] { return form.MapPopup; }, [&form, &options] {
        // The menu is a window of its own: painted over the window's picture
        // where it stands.
        QPixmap shot = form.grab();
        QPainter painter(&shot);
        painter.drawPixmap(form.mapFromGlobal(form.MapPopup->pos()), form.MapPopup->grab());
        painter.end();
        QCoreApplication::exit(SavePicture(shot.toImage(), options.mapMenuScreenshot) ? 0 : 1);
      });
    });
  } else if (!options.cardScreenshot.isEmpty()) {
    WhenShown(form, [&form, &options] {
      form.ShowPointCard({options.cardPoint.Lat, options.cardPoint.Lon});
      WhenExposed(&form, [&form] { return form.CardForm; }, [&form, &options] {
        // The card is a window of its own: the two side by side.
        const QPixmap window = form.grab();
        const QPixmap card = form.CardForm->grab();
        QImage shot(window.width() + card.width(), std::max(window.height(), card.height()), QImage::Format_RGB32);
        shot.fill(QColor(240, 240, 240));
        QPainter painter(&shot);
        painter.drawPixmap(0, 0, window);
        painter.drawPixmap(window.width(), 0, card);
        painter.end();
        QCoreApplication::exit(SavePicture(shot, options.cardScreenshot) ? 0 : 1);
      });
    });
  } else if (!options.pointerScreenshot.isEmpty()) {
    WhenShown(form, [&form, &options] {
      form.PaintBoxMouseMove(Qt::NoButton, QPointF(options.pointerAt) + QPointF(0.5, 0.5));
      // A grab holds no mouse pointer: an arrow drawn where it stands.
      QImage shot = form.grab().toImage();
      const QPointF tip = QPointF(form.PaintBox->mapTo(&form, options.pointerAt));
      const QPointF arrow[] = {{0, 0}, {0, 17}, {4, 13}, {7, 20}, {10, 19}, {7, 12}, {12, 12}};
      QPolygonF shape;
      for (const QPointF& p : arrow) shape << tip + p;
      QPainter painter(&shot);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setPen(QPen(Qt::black, 1));
      painter.setBrush(Qt::white);
      painter.drawPolygon(shape);
      painter.end();
      QCoreApplication::exit(SavePicture(shot, options.pointerScreenshot) ? 0 : 1);
    });
  } else if (!options.screenshot.isEmpty()) {
    WhenShown(form, [&form, &options] {
      QCoreApplication::exit(SavePicture(form, options.screenshot) ? 0 : 1);
    });
  } else if (options.quitAfterFirstPicture) {
    WhenShown(form, [] {
      std::puts("first picture");
      std::fflush(stdout);
      QCoreApplication::exit(0);
    });
  }
  return QApplication::exec();
}
