#include "about/machine_id.h"

#include <QString>

#include <cstdio>

#include "about/ansi_text.h"
#include "text/codec.h"
#include "text/stored_texts.h"
#include "text/version_text.h"

namespace orbelia {

std::string GetVolumeSerialText(const MachineIdentity& identity) {
  const std::optional<std::uint32_t> serial = identity.volumeSerial();
  char text[9] = {};
  std::snprintf(text, sizeof text, "%8.8X", static_cast<unsigned>(serial.value_or(0)));
  return text;
}

std::string BuildMachineId(const MachineIdentity& identity) {
  std::string id = MachineIdTag();
  id += "|" + GetVolumeSerialText(identity);  // hexadecimal digits: the same in every code page
  id += "|0";
  id += "|" + BuildText();
  const std::optional<std::string> name = identity.computerName(kComputerNameCapacity);
  // A name past the capacity counts as unreadable, whatever the backend says.
  if (name && QString::fromUtf8(*name).size() < static_cast<qsizetype>(kComputerNameCapacity)) {
    id += "|" + AnsiFromUtf8(*name);
  } else {
    id += "|<noname>";
  }
  id += "|";
  return EncodeText(id);
}

std::string ContactPageRequest(const MachineIdentity& identity) {
  const std::string query =
      QueryField1() + EncodedProductShortName() + "&" + QueryField2() + BuildMachineId(identity);
  return Utf8FromAnsi(ContactPageAddress() + "?" + query);
}

}  // namespace orbelia
