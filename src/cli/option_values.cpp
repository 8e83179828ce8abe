#include "cli/option_values.h"

#include <QString>

#include <string>
#include <vector>

#include "cli/instant.h"
#include "text/angle_text.h"
#include "text/echo.h"

namespace orbelia {
namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

TCoord ParseUserPosition(std::string_view text, const NumberFormat& nf) {
  std::vector<std::string_view> parts = Split(text, ';');
  if (parts.size() != 2) parts = Split(text, ',');
  if (parts.size() != 2) {
    throw InputError("--user takes LAT,LON (or LAT;LON when the numbers have decimal commas), not " + Echo(text));
  }
  TCoord pos;
  if (!CoordinateValue(parts[0], kKindLatitude, nf, pos.Lat)) {
    throw InputError("--user: " + Echo(TrimText(parts[0])) + " is not a latitude");
  }
  if (!CoordinateValue(parts[1], kKindLongitude, nf, pos.Lon)) {
    throw InputError("--user: " + Echo(TrimText(parts[1])) + " is not a longitude");
  }
  return pos;
}

int ParseDayCount(std::string_view text) {
  bool ok = false;
  const int days = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toInt(&ok);
  return ok ? days : 0;
}

}  // namespace orbelia
