#include "ui/qt_side_effects.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMessageBox>

#include "ui/window_style.h"

namespace orbelia {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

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
