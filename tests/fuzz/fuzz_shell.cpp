// The split of an open command and the file-type lookup, over a registry
// and an environment built from the input. One record a line:
//   X<extension>   T<template>   G<target>
//   C<path>\t<name>\t<data>   (class root; U for the current user; a
//                              leading "e" makes expandable text, "n" a
//                              number, "b" binary data)
//   K<path>        V<name>=<value>   F<file>   S<folder>   W<folder>

#include <string>

#include "fuzz/fuzz_check.h"
#include "platform/fake_environment.h"
#include "platform/memory_registry.h"
#include "platform/parameter_line.h"
#include "shell/extension_info.h"
#include "time/convert_error.h"

using namespace orbelia;

namespace {

// Launches nothing: start keeps the program and parameters it was handed and reports success, and
// openAddress reports success too, so OpenWebPage can run to its end and no process is ever
// started.
class RecordingLauncher final : public Launcher {
 public:
  bool start(const std::string& program, const std::string& parameters) override {
    program_ = program;
    parameters_ = parameters;
    return true;
  }
  bool openAddress(const std::string&) override { return true; }
  std::string program_;
  std::string parameters_;
};

// Cuts the text before the first tab off the front of s, together with that tab. With no tab the
// whole rest is the field and s is left empty. For example "a\tb\tc" gives "a" and leaves "b\tc".
std::string_view Field(std::string_view& s) {
  const std::size_t tab = s.find('\t');
  const std::string_view field = s.substr(0, tab);
  s.remove_prefix(tab == std::string_view::npos ? s.size() : tab + 1);
  return field;
}

// A record is an optional kind letter, then path, tab, name, tab, data. The data is everything
// after the second field, tabs included. For example "nKey\tSize\t5" sets the number value Size
// under Key to "5". A path that itself starts with e, n or b must be written with a kind letter
// first, or its first letter is taken as the kind.
void AddValue(MemoryRegistry& registry, RegistryRoot root, std::string_view record) {
  MemoryRegistry::Kind kind = MemoryRegistry::Kind::Text;
  if (!record.empty() && (record.front() == 'e' || record.front() == 'n' || record.front() == 'b')) {
    kind = record.front() == 'e'   ? MemoryRegistry::Kind::ExpandableText
           : record.front() == 'n' ? MemoryRegistry::Kind::Number
                                   : MemoryRegistry::Kind::Binary;
    record.remove_prefix(1);
  }
  const std::string path(Field(record));
  const std::string name(Field(record));
  registry.setValue(root, path, name, std::string(record), kind);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::FuzzInput input(data, size);
  MemoryRegistry registry;
  FakeEnvironment environment;
  // Extension and target start with usable values, so the lookups still run when the input has no
  // X or G record.
  std::string extension = ".htm";
  std::string templateText;
  std::string target = "https://example.org/";
  while (!input.empty()) {
    const std::string_view record = input.line();
    // Empty lines are skipped before record.front() and substr(1) are used on them.
    if (record.empty()) continue;
    const std::string_view body = record.substr(1);
    switch (record.front()) {
      case 'X': extension = body; break;
      case 'T': templateText = body; break;
      case 'G': target = body; break;
      case 'C': AddValue(registry, RegistryRoot::ClassesRoot, body); break;
      case 'U': AddValue(registry, RegistryRoot::CurrentUser, body); break;
      case 'K': registry.addKey(RegistryRoot::ClassesRoot, std::string(body)); break;
      case 'V': {
        const std::size_t eq = body.find('=');
        if (eq != std::string_view::npos) {
          environment.setVariable(std::string(body.substr(0, eq)), std::string(body.substr(eq + 1)));
        }
        break;
      }
      case 'F': environment.addFile(std::string(body)); break;
      case 'S': environment.setSystemFolder(std::string(body)); break;
      case 'W': environment.setWindowsFolder(std::string(body)); break;
      // Unknown record letters are ignored, so any byte sequence still builds some registry and
      // environment.
      default: break;
    }
  }

  // The split is run on the template and target from the input. A program may only come back when
  // the split says it identified one.
  const SplitCommand split = SplitOpenCommand(environment, templateText, target);
  if (!split.program.empty()) FUZZ_CHECK(split.identified);
  (void)SplitParameterLine(split.parameters);
  (void)ProgramFromCommand(environment, templateText);
  (void)ParseIconLocation(environment, templateText);

  // GetFileTypeInfo and OpenWebPage may throw ConvertError for bad association data. That ends the
  // run without failing a check.
  try {
    const FileTypeInfo info = GetFileTypeInfo(registry, environment, extension);
    // An extension that is not found must leave both its command and its icon path empty.
    if (!info.Found) FUZZ_CHECK(info.Command.empty() && info.IconPath.empty());
    RecordingLauncher launcher;
    (void)OpenWebPage(registry, environment, launcher, target);
  } catch (const ConvertError&) {
    // Damaged association data is reported, not followed.
  }
  return 0;
}
