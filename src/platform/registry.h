#pragma once

#include <string>

namespace orbelia {

// The two registry roots that the file-type lookup reads.
enum class RegistryRoot { ClassesRoot, CurrentUser };

// The text of the error raised for a value that exists but holds no text;
// "%s" stands for the value's name (empty for a key's default value).
inline constexpr const char* kInvalidDataTypeError = "Invalid data type for '%s'";
std::string InvalidDataTypeMessage(const std::string& valueName);

// The registry, read only. Key paths are relative to the root; a leading
// "\" is allowed and means the same. Texts are UTF-8.
class Registry {
 public:
  virtual ~Registry() = default;
  // True when the key can be opened for reading.
  virtual bool keyExists(RegistryRoot root, const std::string& path) const = 0;
  // The text of a value ("" names the default value); empty when the key or
  // the value is missing. Expandable text is returned as stored. Throws
  // ConvertError (kInvalidDataTypeError) for a value that holds no text.
  virtual std::string readText(RegistryRoot root, const std::string& path, const std::string& name) const = 0;
};

}  // namespace orbelia
