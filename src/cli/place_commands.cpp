// orbelia-cli places: its command line.
#include "cli/command_line.h"

#include <iostream>

#include "cli/places.h"
#include "platform/clock.h"
#include "platform/system_locale.h"

namespace orbelia::cli {

// Checks the arguments first. It then either prints the place count or looks up the single query,
// writing to stdout.
int Places(const QStringList& args) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      "Lists the places of the built-in list (the GeoNames cities, 24,359 places with their country,\n"
      "region, coordinates, population and time zone, and their names in other languages) that a\n"
      "name (their own or another) matches: wholly, then by its beginning, then by a later word's\n"
      "beginning, each biggest first. Case, accents, hyphens and apostrophes do not count, and St.\n"
      "and Sankt are Saint: 'tromso' finds Tromsø, 'wien' Vienna, 'saint denis' Saint-Denis. After\n"
      "a comma, parts narrow the choice: a country code ('Paris, FR'), a US, Canadian or Australian\n"
      "postal code ('Paris, TX', 'London, ON', 'Perth, WA'), or the beginning of a country's or\n"
      "region's name in any language ('Springfield, Ill', 'Köln, Deutschland'); quotes keep a\n"
      "comma in a part ('\"Burgdorf, Hanover\"'). For a whole name, the first place listed is the\n"
      "one that --user and the other options take, when it leads clearly. --count prints how many\n"
      "places there are.\n"
      "\n"
      "Output: JSON Lines, one object per place (name, matched_name when another name matched it,\n"
      "region, country (the ISO code), country_name, lat_deg, lon_deg, zone, population), or text\n"
      "for a person (\"München \u2192 Munich, Bavaria, DE ...\"). No match gives one line on stderr and\n"
      "exit status 1; bad arguments, status 2.\n"
      "\n"
      "Examples:\n"
      "  orbelia-cli places tromso\n"
      "  orbelia-cli places München --format text\n"
      "  orbelia-cli places 'san jose, cr' --format text\n"
      "  orbelia-cli places --count");
  parser.addPositionalArgument("QUERY", "A place's name, or its beginning.");
  parser.addOptions({
      {"count", "Print the number of places and nothing else."},
      {"limit", "At most N places, 1 to 1000 (default 20).", "N"},
      {"format", "Output format: json (the default) or text.", "json|text"},
  });
  if (!Parse(parser, "places", args, {}, true)) return 0;
  const QStringList queries = parser.positionalArguments();
  const bool json = ReadJsonFormat(parser);
  // With no --limit, at most 20 places are listed.
  std::size_t limit = kDefaultPlacesLimit;
  if (parser.isSet("limit")) {
    bool ok = false;
    // toInt fails on text such as "12abc", so ok stays false. The range test then rejects 0 and
    // anything above 1000.
    const int n = parser.value("limit").toInt(&ok);
    if (!ok || n < 1 || n > 1000) throw BadArgument{"--limit must be a whole number from 1 to 1000, not " +
                                                    EchoQ(parser.value("limit"))};
    limit = static_cast<std::size_t>(n);
  }
  // --count and a query exclude each other. Without --count, exactly one non-blank query is
  // needed.
  if (parser.isSet("count") && !queries.isEmpty()) throw BadArgument{"--count takes no QUERY"};
  if (!parser.isSet("count")) {
    if (queries.isEmpty()) throw BadArgument{"places needs a QUERY, or --count (try --help)"};
    // A name with blanks that is left unquoted arrives as several positional arguments, hence this
    // hint.
    if (queries.size() > 1) throw BadArgument{"places takes one QUERY; quote a name with blanks"};
    // A query of only blanks, such as "   ", trims to nothing and is refused here rather than
    // reaching the lookup.
    if (queries[0].trimmed().isEmpty()) throw BadArgument{"the QUERY is empty"};
  }
  std::ios::sync_with_stdio(false);
  // --count is tested again inside the writer, so --limit and --format have no effect on the
  // count.
  return WithStdout([&](std::ostream& out) {
    if (parser.isSet("count")) return RunPlacesCount(out);
    // queries[0] exists here because the checks above require exactly one query whenever --count
    // is absent.
    return RunPlaces(queries[0].toStdString(), limit, json, out, std::cerr, SystemNumberFormat());
  });
}

}  // namespace orbelia::cli
