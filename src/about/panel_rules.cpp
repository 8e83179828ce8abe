#include "about/panel_rules.h"

namespace orbelia {

bool PanelHiddenByArguments(const QStringList& arguments, const std::string& keyword) {
  if (arguments.isEmpty()) return false;
  QString first = arguments.first().toLower();
  first.remove(QLatin1Char('"'));
  return first == QString::fromLocal8Bit(keyword);
}

}  // namespace orbelia
