#pragma once

#include <string>

namespace orbelia {

// The program's fixed texts are kept only in encoded form and decoded where
// they are used.

std::string ProductName();          // the display name: first credit line, About window
std::string SiteAddress();          // a web address; shown without its first seven characters
std::string HomeCaption();          // SiteAddress() without its first seven characters
std::string HomePageAddress();      // the About window's "Home"
std::string InfoLine1();            // the About window's information lines
std::string InfoLine2();
std::string ProductShortName();     // "Support <short name> today!"
std::string EncodedProductShortName();  // goes into the contact request as stored
std::string DonationPageAddress();
std::string ContactPageAddress();
std::string QueryField1();          // the contact request's two field texts
std::string QueryField2();
std::string MachineIdTag();         // first field of the machine identifier
std::string PanelKeyword();         // the command-line word that hides the products panel (lower case)

}  // namespace orbelia
