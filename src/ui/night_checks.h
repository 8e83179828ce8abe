#pragma once

#include "render/night.h"

namespace orbelia {

// The map menu's two check items, "Night Shading" and "City Lights". The
// lights need the shade: checking the lights checks the shading, and
// unchecking the shading unchecks the lights. Both start unchecked and are
// never stored.
struct NightChecks {
  bool shading = false;
  bool lights = false;
};

// The checks after the user has set "Night Shading" to checked.
NightChecks WithShading(NightChecks checks, bool checked);
// The checks after the user has set "City Lights" to checked.
NightChecks WithLights(NightChecks checks, bool checked);
// The map's style for the checks.
NightStyle NightStyleOf(NightChecks checks);

}  // namespace orbelia
