#pragma once

// A few places for the targets that read a place's name where a position
// goes. The built-in list's lookups would take nearly all of their time,
// and the list has a target of its own. Here: a name borne twice, the one
// place ten times the other (taken), a name borne by two alike (refused),
// names with colons, which FROM:TO must split round, and places at each
// other's antipodes and the poles.

#include "places/gazetteer.h"

namespace orbelia::fuzz {

inline const Gazetteer& FuzzPlaces() {
  static const Gazetteer places(
      "Tokyo\tTokyo\tJP\tJapan\tAsia/Tokyo\t35.6895\t139.69171\t8336599\n"
      "San Francisco\tCalifornia\tUS\tUnited States\tAmerica/Los_Angeles\t37.77493\t-122.41942\t864816\n"
      "Paris\tIle-de-France\tFR\tFrance\tEurope/Paris\t48.85341\t2.3488\t2138551\n"
      "Paris\tTexas\tUS\tUnited States\tAmerica/Chicago\t33.66094\t-95.55551\t24782\n"
      "Springfield\tMassachusetts\tUS\tUnited States\tAmerica/New_York\t42.10148\t-72.58981\t154341\n"
      "Springfield\tIllinois\tUS\tUnited States\tAmerica/Chicago\t39.80172\t-89.64371\t116565\n"
      "Port: Nord\tNord\tZZ\tNowhere\tUTC\t10\t20\t1000\n"
      "Port: Sud\tSud\tZZ\tNowhere\tUTC\t-10\t-160\t1000\n"
      "Port\tNord\tZZ\tNowhere\tUTC\t0\t0\t500\n"
      "Nord\tNord\tZZ\tNowhere\tUTC\t0\t179.5\t500\n"
      "Pole\tArctic\tZZ\tNowhere\tUTC\t90\t0\t1\n"
      "Antipole\tAntarctic\tZZ\tNowhere\tUTC\t-90\t0\t1\n");
  return places;
}

}  // namespace orbelia::fuzz
