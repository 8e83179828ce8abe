#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/environment.h"

namespace orbelia {

// An environment for tests: variables (names compare without regard to
// ASCII case, as on Windows), a set of existing files and the two folders.
class FakeEnvironment final : public Environment {
 public:
  void setVariable(const std::string& name, const std::string& value) { variables_[Lower(name)] = value; }
  void addFile(const std::string& path) { files_.insert(Lower(path)); }
  void setSystemFolder(const std::string& folder) { systemFolder_ = folder; }
  void setWindowsFolder(const std::string& folder) { windowsFolder_ = folder; }

  std::optional<std::string> expand(std::string_view text, std::size_t capacity) const override {
    return ExpandEnvironmentReferences(text, capacity, [this](std::string_view name) -> std::optional<std::string> {
      const auto found = variables_.find(Lower(std::string(name)));
      if (found == variables_.end()) return std::nullopt;
      return found->second;
    });
  }
  bool fileExists(const std::string& path) const override { return files_.count(Lower(path)) != 0; }
  std::string systemFolder() const override { return systemFolder_; }
  std::string windowsFolder() const override { return windowsFolder_; }

 private:
  static std::string Lower(std::string s) {
    for (char& c : s) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
  }

  std::map<std::string, std::string> variables_;
  std::set<std::string> files_;
  std::string systemFolder_;
  std::string windowsFolder_;
};

}  // namespace orbelia
