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
  // Unbuffered, so that every write reaches the system here and its reason
  // is kept; a buffered flush that fails half way reports "Unknown error".
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) fail(file.errorString());
  // A short write (a disk that fills up on the way) sets no error; writing
  // the rest again fails at once and gives the system's reason.
  qint64 done = 0;
  while (done < data.size()) {
    const qint64 n = file.write(data.constData() + done, data.size() - done);
    if (n <= 0) {
      const QString reason = file.errorString();
      file.cancelWriting();
      fail(reason);
    }
    done += n;
  }
  if (!file.commit()) fail(file.errorString());
}

}  // namespace orbelia
