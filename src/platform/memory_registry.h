#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/registry.h"

namespace orbelia {

// A registry held in memory: for tests, and as the empty registry of
// systems that have none. Key paths and value names compare without regard
// to ASCII case, as the system's do.
class MemoryRegistry final : public Registry {
 public:
  enum class Kind { Text, ExpandableText, Number, Binary };

  // Creates the key and its parents.
  void addKey(RegistryRoot root, const std::string& path);
  // Creates the key and sets one value; "" names the default value.
  void setValue(RegistryRoot root, const std::string& path, const std::string& name, const std::string& data,
                Kind kind = Kind::Text);

  bool keyExists(RegistryRoot root, const std::string& path) const override;
  std::string readText(RegistryRoot root, const std::string& path, const std::string& name) const override;

 private:
  struct Value {
    Kind kind;
    std::string data;
  };
  using Values = std::map<std::string, Value>;  // by lower-cased name
  std::map<std::pair<RegistryRoot, std::string>, Values> keys_;  // by lower-cased path
};

}  // namespace orbelia
