#pragma once

#include <vector>

#include "sky/sky_text.h"

class QGroupBox;
class QLabel;

namespace orbelia {

// A group box of label/value rows, one a row of `rows`; returns the value
// labels, selectable with the mouse.
std::vector<QLabel*> AddRows(QGroupBox* group, const std::vector<SkyRow>& rows);

// Writes the rows' values into the labels, touching only those that change.
void SetTexts(const std::vector<QLabel*>& labels, const std::vector<SkyRow>& rows);

}  // namespace orbelia
