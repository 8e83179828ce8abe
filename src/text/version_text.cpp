#include "text/version_text.h"

#include <cstdio>

namespace orbelia {

static_assert(ORBELIA_VERSION_MAJOR >= 0 && ORBELIA_VERSION_MAJOR <= 99 && ORBELIA_VERSION_MINOR >= 0 &&
                  ORBELIA_VERSION_MINOR <= 9 && ORBELIA_VERSION_PATCH >= 0 && ORBELIA_VERSION_PATCH <= 999,
              "the build number has two digits for the major version, one for the minor, three for the patch");

Version ProgramVersion() { return {ORBELIA_VERSION_MAJOR, ORBELIA_VERSION_MINOR, ORBELIA_VERSION_PATCH}; }

std::string VersionText(Version v) {
  return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}

std::string BuildText(Version v) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d%d%03d", v.major, v.minor, v.patch);
  return text;
}

std::string AboutVersionLine(Version v) {
  return "version " + std::to_string(v.major) + "." + std::to_string(v.minor) + " (build " + BuildText(v) + ")";
}

}  // namespace orbelia
