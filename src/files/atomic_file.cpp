#include "files/atomic_file.h"

#include <QFileInfo>
#include <QSaveFile>

namespace orbelia {

void WriteFileAtomically(const QString& path, const QByteArray& data) {
  const auto fail = [&](const QString& reason) {
    throw FileError(QStringLiteral("cannot write '%1': %2").arg(path, reason).toStdString());
  };
  if (QFileInfo(path).isDir()) fail(QStringLiteral("Is a directory"));
  // QSaveFile writes beside the target and renames on commit; on any
  // failure it removes its temporary file and leaves the target alone.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) fail(file.errorString());
  if (file.write(data) != data.size()) {
    const QString reason = file.errorString();
    file.cancelWriting();
    fail(reason);
  }
  if (!file.commit()) fail(file.errorString());
}

}  // namespace orbelia
