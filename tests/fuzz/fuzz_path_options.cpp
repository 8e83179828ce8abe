// path's command line, its arguments split at NUL bytes, read as the
// command reads them (--from, --to, --at, --mode, --zone, --engine,
// --format, --dm; names from a few places, fuzz_places.h) against a clock
// at a fixed instant, and what it then prints: a refusal is one line (three
// when it names the candidates of an ambiguous place); accepted options
// print one JSON object, or text, in which the same place has no bearing,
// nearly antipodal ends have at least two routes and no other bearing, and
// no bearing is -0, 360 or beyond.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>

#include "cli/command_line.h"
#include "cli/path_command.h"
#include "fuzz/fuzz_arguments.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_places.h"
#include "platform/fake_clock.h"

using namespace orbelia;

namespace {

bool Bearing(const QJsonValue& v) {
  const double deg = v.toDouble(-1);
  return v.isDouble() && deg >= 0 && deg < 360 && !std::signbit(deg);
}

void CheckJson(const std::string& out) {
  FUZZ_CHECK(!out.empty() && out.back() == '\n' && out.find('\n') == out.size() - 1);
  QJsonParseError error{};
  const QJsonObject json = QJsonDocument::fromJson(QByteArray::fromStdString(out), &error).object();
  FUZZ_CHECK(error.error == QJsonParseError::NoError);
  const bool same = json["same_place"].toBool();
  const bool antipodal = json["nearly_antipodal"].toBool();
  FUZZ_CHECK(!(same && antipodal));
  FUZZ_CHECK(json["distance_km"].toDouble(-1) >= 0);
  FUZZ_CHECK(json.contains("bearing_deg") == (!same && !antipodal));
  FUZZ_CHECK(json.contains("routes") == antipodal);
  if (json.contains("bearing_deg")) {
    for (const char* key : {"bearing_deg", "final_bearing_deg", "long_path_bearing_deg"}) FUZZ_CHECK(Bearing(json[key]));
  }
  const QJsonArray routes = json["routes"].toArray();
  FUZZ_CHECK(!antipodal || routes.size() >= 2 || json["every_meridian"].toBool());
  for (const QJsonValue& route : routes) {
    FUZZ_CHECK(Bearing(route["bearing_deg"]) && Bearing(route["final_bearing_deg"]));
  }
}

// No bearing of the text reads 360 or -0.
void CheckText(const std::string& out) {
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("Bearing", 0) != 0 && line.rfind("Route ", 0) != 0 && line.rfind("Long path", 0) != 0) continue;
    for (const char* wrong : {"360.00\xC2\xB0", "360,00\xC2\xB0", "-0.00\xC2\xB0", "-0,00\xC2\xB0"}) {
      FUZZ_CHECK(line.find(wrong) == std::string::npos);
    }
  }
}

}  // namespace

// A selector byte (bit 0: the comma locale), then the arguments.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const NumberFormat nf = (input.byte() & 1) != 0 ? CommaFormat() : PointFormat();
  FakeClock clock(2 * 60);
  clock.setUtcFields({2024, 6, 1, 12, 0, 0, 0});
  std::optional<PathOptions> options;
  try {
    options = cli::ReadPathOptions(fuzz::Arguments(input.rest()), nf, clock, &fuzz::FuzzPlaces());
  } catch (const cli::BadArgument& bad) {
    const QString message = bad.message;
    FUZZ_CHECK(!message.isEmpty() && message.count('\n') <= 2);
    return 0;
  } catch (const EphemerisFileError&) {
    return 0;  // the installation's, not the arguments'
  }
  if (!options) return 0;  // --help
  FUZZ_CHECK(!(options->json && options->degreesMinutes));
  for (const ResolvedPlace* end : {&options->from.at, &options->to.at}) {
    FUZZ_CHECK(std::fabs(end->latDeg) <= 90 && std::fabs(end->lonDeg) <= 180);
  }
  std::ostringstream out;
  FUZZ_CHECK(RunPath(*options, out, clock, nf) == 0);
  if (options->json) {
    CheckJson(out.str());
  } else {
    CheckText(out.str());
  }
  return 0;
}
