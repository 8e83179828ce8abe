#pragma once

#include <QDialog>

#include <optional>
#include <vector>

class QCompleter;
class QLineEdit;
class QStringListModel;

namespace orbelia {

// "Go to Place...": a box for a place's name or "LAT,LON", with the
// gazetteer's best matches offered as the user types.
class GoToPlaceDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit GoToPlaceDialog(QWidget* parent = nullptr);

  // The suggestions for a text: "Tromsø, Norway (NO), 38,980 people",
  // biggest first, with the places' indexes.
  void suggest(const QString& text);
  QStringList suggestions() const;
  // The suggestion taken, while the box still shows it.
  std::optional<std::size_t> chosen() const;

  QLineEdit* NameEdit = nullptr;
  QCompleter* Completer = nullptr;

 private:
  QStringListModel* model_ = nullptr;
  std::vector<std::size_t> indexes_;  // of the suggestions, in order
};

}  // namespace orbelia
