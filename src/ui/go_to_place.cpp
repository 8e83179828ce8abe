#include "ui/go_to_place.h"

#include <QCompleter>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QStringListModel>
#include <QVBoxLayout>

#include "places/gazetteer.h"
#include "ui/places_loading.h"

namespace orbelia {
namespace {

constexpr std::size_t kSuggestions = 12;

// "Springfield, Illinois, United States (US), 166,810 people": the region
// tells apart places of one name.
QString SuggestionText(const Place& place) {
  QString text = QString::fromStdString(place.name) + QStringLiteral(", ");
  if (!place.admin.empty() && place.admin != place.name) text += QString::fromStdString(place.admin) + QStringLiteral(", ");
  return text + QStringLiteral("%1 (%2), %3 people")
                    .arg(QString::fromStdString(place.country), QString::fromStdString(place.countryCode),
                         QLocale(QLocale::English).toString(static_cast<qlonglong>(place.population)));
}

}  // namespace

GoToPlaceDialog::GoToPlaceDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("GoToPlaceDialog"));
  setWindowTitle(QStringLiteral("Go to Place"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("A place's name (\"Paris, FR\" picks the country), or latitude,longitude:"), this));
  NameEdit = new QLineEdit(this);
  NameEdit->setObjectName(QStringLiteral("NameEdit"));
  NameEdit->setMinimumWidth(360);
  layout->addWidget(NameEdit);
  model_ = new QStringListModel(this);
  Completer = new QCompleter(model_, this);
  // The gazetteer has matched already, accents and all: show its list as it is.
  Completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
  Completer->setMaxVisibleItems(static_cast<int>(kSuggestions));
  NameEdit->setCompleter(Completer);
  connect(NameEdit, &QLineEdit::textEdited, this, &GoToPlaceDialog::suggest);
  WhenPlacesLoaded(this, [this] {
    if (NameEdit->hasFocus() && !NameEdit->text().isEmpty()) suggest(NameEdit->text());
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

void GoToPlaceDialog::suggest(const QString& text) {
  // No suggestions until the places are loaded; then those for the text typed.
  const Gazetteer* places = LoadedPlaces();
  indexes_.clear();
  if (places != nullptr) indexes_ = places->search(text.toStdString(), kSuggestions);
  QStringList texts;
  for (std::size_t i : indexes_) texts << SuggestionText(places->at(i));
  model_->setStringList(texts);
  if (!texts.isEmpty()) Completer->complete();
}

QStringList GoToPlaceDialog::suggestions() const { return model_->stringList(); }

std::optional<std::size_t> GoToPlaceDialog::chosen() const {
  const QStringList texts = model_->stringList();
  const qsizetype at = texts.indexOf(NameEdit->text());
  if (at < 0) return std::nullopt;
  return indexes_[static_cast<std::size_t>(at)];
}

}  // namespace orbelia
