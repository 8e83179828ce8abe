#include "ui/qt_side_effects.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>

#include "ui/go_to_place.h"
#include "ui/tool_windows.h"
#include "ui/window_style.h"

namespace orbelia {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

// A service the system does not offer fails the way a missing one does.
class NoWebPages final : public WebPages {
 public:
  bool openWebPage(const std::string&) override { return false; }
};
class NoLauncher final : public Launcher {
 public:
  bool start(const std::string&, const std::string&) override { return false; }
  bool openAddress(const std::string&) override { return false; }
};
class NoMachineIdentity final : public MachineIdentity {
 public:
  std::optional<std::uint32_t> volumeSerial() const override { return std::nullopt; }
  std::optional<std::string> computerName(std::size_t) const override { return std::nullopt; }
};
class NoComposition final : public Composition {
 public:
  std::int32_t enableBlurBehind(void*, bool, const Region&, std::uint32_t, bool) override { return -1; }
};

}  // namespace

WebPages& QtSideEffects::webPages() {
  static NoWebPages none;
  return services_.webPages != nullptr ? *services_.webPages : none;
}

Launcher& QtSideEffects::launcher() {
  static NoLauncher none;
  return services_.launcher != nullptr ? *services_.launcher : none;
}

const MachineIdentity& QtSideEffects::machineIdentity() const {
  static const NoMachineIdentity none;
  return services_.machineIdentity != nullptr ? *services_.machineIdentity : none;
}

Composition& QtSideEffects::composition() {
  static NoComposition none;
  return services_.composition != nullptr ? *services_.composition : none;
}

bool QtSideEffects::inputBox(const std::string& caption, const std::string& prompt, std::string& text) {
  QInputDialog box(owner_);
  box.setWindowTitle(Q(caption));
  box.setLabelText(Q(prompt));
  box.setTextValue(Q(text));
  box.setInputMode(QInputDialog::TextInput);
  box.setFont(WindowFont());
  if (box.exec() != QDialog::Accepted) return false;
  text = box.textValue().toStdString();
  return true;
}

bool QtSideEffects::placeBox(std::string& text, std::optional<std::size_t>& place) {
  GoToPlaceDialog box(owner_);
  box.setFont(WindowFont());
  box.NameEdit->setText(Q(text));
  if (owner_ != nullptr) PlaceToolWindow(box, *owner_);
  place.reset();
  if (box.exec() != QDialog::Accepted) return false;
  text = box.NameEdit->text().toStdString();
  place = box.chosen();
  return true;
}

std::optional<std::string> QtSideEffects::saveFileName(const SaveDialogRequest& request) {
  QFileDialog dialog(owner_);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt reads patterns from the last parentheses and shows what stands
  // before them, so the list can show the name with its semicolons.
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  dialog.setNameFilter(Q(request.filterName + " (" + request.patterns + ")"));
  dialog.setDefaultSuffix(Q(request.defaultSuffix));
  dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
  dialog.selectFile(Q(request.suggestedName));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return std::nullopt;
  return files.first().toStdString();
}

void QtSideEffects::showError(const std::string& text) {
  QMessageBox box(QMessageBox::Critical, QStringLiteral("Orbelia"), Q(text), QMessageBox::Ok, owner_);
  box.setFont(WindowFont());
  box.exec();
}

void QtSideEffects::setClipboardText(const std::string& text) { QGuiApplication::clipboard()->setText(Q(text)); }

}  // namespace orbelia
