#include "ui/row_group.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace orbelia {

std::vector<QLabel*> AddRows(QGroupBox* group, const std::vector<SkyRow>& rows) {
  auto* grid = new QGridLayout(group);
  grid->setHorizontalSpacing(16);
  grid->setVerticalSpacing(2);
  std::vector<QLabel*> values;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int r = static_cast<int>(i);
    grid->addWidget(new QLabel(QString::fromUtf8(rows[i].label), group), r, 0);
    auto* value = new QLabel(group);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(value, r, 1);
    values.push_back(value);
  }
  grid->setColumnStretch(1, 1);
  return values;
}

void SetTexts(const std::vector<QLabel*>& labels, const std::vector<SkyRow>& rows) {
  for (std::size_t i = 0; i < labels.size() && i < rows.size(); ++i) {
    const QString text = QString::fromStdString(rows[i].value);
    if (labels[i]->text() != text) labels[i]->setText(text);
  }
}

}  // namespace orbelia
