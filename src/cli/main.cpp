// orbelia-cli: the Sun's and the Moon's values and the map, without a display.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <memory>
#include <string>
#include <string_view>

#include "astro/position_engine.h"
#include "cli/command_line.h"
#include "cli/report.h"
#include "text/version_text.h"

namespace {

using namespace orbelia;
using namespace orbelia::cli;

const char* const kUsage =
    "Usage: orbelia-cli COMMAND [OPTIONS]\n"
    "\n"
    "Commands:\n"
    "  eclipses    list solar and lunar eclipses, and what a place sees of each\n"
    "  ephemeris   print the Sun's and the Moon's positions and the readouts\n"
    "  path        print the distance and bearings between two places, short and long path\n"
    "  places      find places by name in the built-in list of 24,000 cities\n"
    "  render      draw the map of an instant, or a series of frames, to JPEG or PNG\n"
    "  sky         print sunrise, sunset, twilight, moonrise and moonset at a place\n"
    "\n"
    "Run 'orbelia-cli COMMAND --help' for the options of a command.\n";

}  // namespace

// Qt's own notes (such as a missing XDG_RUNTIME_DIR on a server) would
// break the promise of one line on stderr per error; only its critical and
// fatal messages get through.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg) ReportError(message.toLocal8Bit().toStdString());
}

int main(int argc, char** argv) {
  qInstallMessageHandler(QuietQtMessages);
  const bool drawing = argc > 1 && std::string_view(argv[1]) == "render";
  // Drawing needs Qt's GUI side, but never a display.
  if (drawing) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::unique_ptr<QCoreApplication> app = drawing ? std::make_unique<QGuiApplication>(argc, argv)
                                                  : std::make_unique<QCoreApplication>(argc, argv);
  QCoreApplication::setApplicationName("orbelia-cli");
  QStringList args = QCoreApplication::arguments();
  args.removeFirst();
  try {
    if (args.isEmpty()) throw BadArgument{"no command given (try --help)"};
    const QString command = args.takeFirst();
    if (command == "--help" || command == "-h" || command == "help") {
      WriteStdout(kUsage);
      return 0;
    }
    if (command == "--version") {
      WriteStdout("orbelia-cli " + VersionText() + "\n");
      return 0;
    }
    if (command == "eclipses") return Eclipses(args);
    if (command == "ephemeris") return Ephemeris(args);
    if (command == "path") return Path(args);
    if (command == "places") return Places(args);
    if (command == "render") return Render(args);
    if (command == "sky") return Sky(args);
    throw BadArgument{"unknown command " + EchoQ(command) + " (try --help)"};
  } catch (const BadArgument& bad) {
    ReportError(bad.message.toLocal8Bit().toStdString());
    return kStatusBadArguments;
  } catch (const Failure& failure) {
    ReportError(failure.message.toLocal8Bit().toStdString());
    return kStatusFailed;
  } catch (const OutputError& e) {
    ReportError(e.what());
    return kStatusFailed;
  } catch (const EphemerisFileError& e) {
    // Each command says these itself; here so that none ever aborts.
    ReportError(e.what());
    return kStatusFailed;
  } catch (const PositionError& e) {
    ReportError(e.what());
    return kStatusBadArguments;
  }
}

