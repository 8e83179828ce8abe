#include "cli/option_values.h"

#include <QString>

namespace orbelia {

int ParseDayCount(std::string_view text) {
  bool ok = false;
  const int days = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toInt(&ok);
  return ok ? days : 0;
}

}  // namespace orbelia
