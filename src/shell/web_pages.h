#pragma once

#include <string>

namespace orbelia {

// Opens the program's web pages: with the program registered for ".htm"
// where the system keeps file-type associations (Windows), otherwise with the
// system's default handler for the address.
class WebPages {
 public:
  virtual ~WebPages() = default;
  // True when a program was started. May throw ConvertError ("Invalid data
  // type for '%s'") when the association data is damaged.
  virtual bool openWebPage(const std::string& address) = 0;
};

}  // namespace orbelia
