#include "platform/memory_registry.h"

#include "time/convert_error.h"

namespace orbelia {
namespace {

std::string LowerAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

std::string KeyName(const std::string& path) {
  return LowerAscii(!path.empty() && path.front() == '\\' ? path.substr(1) : path);
}

}  // namespace

void MemoryRegistry::addKey(RegistryRoot root, const std::string& path) {
  const std::string key = KeyName(path);
  // Every parent of a key exists too.
  for (std::size_t at = key.find('\\'); at != std::string::npos; at = key.find('\\', at + 1)) {
    keys_[{root, key.substr(0, at)}];
  }
  keys_[{root, key}];
}

void MemoryRegistry::setValue(RegistryRoot root, const std::string& path, const std::string& name,
                              const std::string& data, Kind kind) {
  addKey(root, path);
  keys_[{root, KeyName(path)}][LowerAscii(name)] = Value{kind, data};
}

bool MemoryRegistry::keyExists(RegistryRoot root, const std::string& path) const {
  return keys_.count({root, KeyName(path)}) != 0;
}

std::string MemoryRegistry::readText(RegistryRoot root, const std::string& path, const std::string& name) const {
  const auto key = keys_.find({root, KeyName(path)});
  if (key == keys_.end()) return {};
  const auto value = key->second.find(LowerAscii(name));
  if (value == key->second.end()) return {};
  if (value->second.kind != Kind::Text && value->second.kind != Kind::ExpandableText) {
    throw ConvertError(InvalidDataTypeMessage(name));
  }
  return value->second.data;
}

}  // namespace orbelia
