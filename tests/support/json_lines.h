#pragma once

// JSON Lines as the command line writes them, one object a line; a line
// that does not parse fails the test.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <sstream>
#include <string>
#include <vector>

namespace orbelia::testing_support {

inline std::vector<QJsonObject> JsonLines(const std::string& text) {
  std::vector<QJsonObject> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
    EXPECT_EQ(QJsonParseError::NoError, error.error) << line;
    lines.push_back(doc.object());
  }
  return lines;
}

}  // namespace orbelia::testing_support
