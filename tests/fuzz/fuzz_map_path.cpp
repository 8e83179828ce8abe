// render --path FROM:TO (point and comma locales), its names from a few
// places (fuzz_places.h), some with colons: a refusal is one line,
// or three when it names the candidates of an ambiguous name; accepted
// ends are in range, are never one place, read back from their own
// coordinates, and follow the one rule for a pair of ends: one shortest
// path with its bearing, or at least two routes about as short, each a
// bearing in [0, 360) within kAsShortKm of the shortest. The label never
// reads 360 or -0.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "cli/render.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_places.h"
#include "geo/geodesic.h"
#include "render/path_layer.h"
#include "text/input_error.h"

using namespace orbelia;

namespace {

void CheckRoutes(const PlacePair& pair) {
  FUZZ_CHECK(pair.kind != PairKind::SamePlace);
  FUZZ_CHECK(pair.kind == PairKind::NearlyAntipodal || pair.routes.empty());
  if (pair.kind == PairKind::NearlyAntipodal && !pair.everyMeridian()) FUZZ_CHECK(pair.routes.size() >= 2);
  const auto bearing = [](double deg) { return deg >= 0 && deg < 360 && !std::signbit(deg); };
  FUZZ_CHECK(bearing(pair.path.bearingDeg) && bearing(pair.path.finalBearingDeg));
  double last = 0;
  for (const GeodesicRoute& r : pair.routes) {
    FUZZ_CHECK(bearing(r.bearingDeg) && bearing(r.finalBearingDeg));
    // As long to the millimetre is as long.
    FUZZ_CHECK(r.distanceKm >= last - 1e-6 && r.distanceKm >= pair.path.distanceKm - 1e-6);
    FUZZ_CHECK(r.distanceKm <= pair.path.distanceKm + kAsShortKm);
    last = r.distanceKm;
  }
}

}  // namespace

// A selector byte (bit 0: the comma locale), then the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  const bool comma = (input.byte() & 1) != 0;
  const NumberFormat nf = comma ? CommaFormat() : PointFormat();
  const std::string_view text = input.rest();
  MapPath path;
  try {
    path = ParseMapPath(text, nf, &fuzz::FuzzPlaces());
  } catch (const InputError& e) {
    const std::string message = e.what();
    FUZZ_CHECK(!message.empty() && std::count(message.begin(), message.end(), '\n') <= 2);
    return 0;
  }
  for (const double lat : {path.fromLatDeg, path.toLatDeg}) FUZZ_CHECK(std::fabs(lat) <= 90);
  for (const double lon : {path.fromLonDeg, path.toLonDeg}) FUZZ_CHECK(std::fabs(lon) <= 180);
  const PlacePair pair = PairOfPath(path);
  CheckRoutes(pair);
  const std::string label = PathLabelText(pair, nf);
  FUZZ_CHECK(!label.empty() && label.find('-') == std::string::npos);
  FUZZ_CHECK(label.find(comma ? "360,0\u00b0" : "360.0\u00b0") == std::string::npos);

  // The ends as coordinates, in the locale, read back to the same path.
  char printed[160];
  std::snprintf(printed, sizeof printed, "%.15f%c%.15f:%.15f%c%.15f", path.fromLatDeg, comma ? ';' : ',',
                path.fromLonDeg, path.toLatDeg, comma ? ';' : ',', path.toLonDeg);
  std::string again(printed);
  if (comma) std::replace(again.begin(), again.end(), '.', ',');
  const MapPath back = ParseMapPath(again, nf);
  FUZZ_CHECK(std::fabs(back.fromLatDeg - path.fromLatDeg) <= 1e-12 && std::fabs(back.toLatDeg - path.toLatDeg) <= 1e-12);
  FUZZ_CHECK(std::fabs(back.fromLonDeg - path.fromLonDeg) <= 1e-12 && std::fabs(back.toLonDeg - path.toLonDeg) <= 1e-12);
  return 0;
}
