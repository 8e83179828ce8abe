#include "about/ansi_text.h"

#include <QByteArray>

namespace orbelia {

QString FromAnsi(const std::string& ansi) { return QString::fromLocal8Bit(ansi); }
std::string Utf8FromAnsi(const std::string& ansi) { return FromAnsi(ansi).toUtf8().toStdString(); }
std::string AnsiFromUtf8(const std::string& utf8) { return QString::fromUtf8(utf8).toLocal8Bit().toStdString(); }

}  // namespace orbelia
