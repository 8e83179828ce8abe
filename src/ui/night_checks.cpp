#include "ui/night_checks.h"

namespace orbelia {

NightChecks WithShading(NightChecks checks, bool checked) {
  checks.shading = checked;
  if (!checked) checks.lights = false;
  return checks;
}

NightChecks WithLights(NightChecks checks, bool checked) {
  checks.lights = checked;
  if (checked) checks.shading = true;
  return checks;
}

NightStyle NightStyleOf(NightChecks checks) {
  if (!checks.shading) return NightStyle::None;
  return checks.lights ? NightStyle::Lights : NightStyle::Shade;
}

}  // namespace orbelia
