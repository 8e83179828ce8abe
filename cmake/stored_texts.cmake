# The program's fixed texts, encoded at configure time into a header of the
# build tree; stored_texts.cpp only decodes them. A distributor sets the
# real addresses with -D, without editing code.

set(ORBELIA_SITE_ADDRESS "http://www.example.org/orbelia/" CACHE STRING
  "The maker's site (an http:// address: its text after the first seven characters is shown)")
set(ORBELIA_HOME_PAGE_ADDRESS "http://www.example.org/orbelia/index.html" CACHE STRING
  "The About window's Home page")
set(ORBELIA_DONATION_PAGE_ADDRESS "http://www.example.org/orbelia/donate.html" CACHE STRING
  "The About window's Donate page")
set(ORBELIA_CONTACT_PAGE_ADDRESS "http://www.example.org/orbelia/contact.html" CACHE STRING
  "The contact page; the About window appends ?product=...&machine=...")

foreach(address ORBELIA_SITE_ADDRESS ORBELIA_HOME_PAGE_ADDRESS ORBELIA_DONATION_PAGE_ADDRESS
                ORBELIA_CONTACT_PAGE_ADDRESS)
  if(NOT "${${address}}" MATCHES "^https?://[^ ;\"]+$")
    message(FATAL_ERROR "${address} must be an http:// or https:// address without spaces: '${${address}}'")
  endif()
endforeach()
if(NOT ORBELIA_SITE_ADDRESS MATCHES "^http://")
  message(WARNING "ORBELIA_SITE_ADDRESS does not start with http://; its caption drops the first seven characters")
endif()

# name, then the plain text. ASCII only: the texts are shown through the
# system's 8-bit code page on Windows.
set(ORBELIA_STORED_TEXTS
  ProductName "Orbelia - Sun & Moon Map"
  SiteAddress "${ORBELIA_SITE_ADDRESS}"
  HomePageAddress "${ORBELIA_HOME_PAGE_ADDRESS}"
  InfoLine1 "Where the Sun and the Moon are overhead"
  InfoLine2 "Free software for your desktop"
  ProductShortName "Orbelia"
  DonationPageAddress "${ORBELIA_DONATION_PAGE_ADDRESS}"
  ContactPageAddress "${ORBELIA_CONTACT_PAGE_ADDRESS}"
  QueryField1 "product="
  QueryField2 "machine="
  MachineIdTag "ORBELIA"
  PanelKeyword "nopanel"
)

include(${PROJECT_SOURCE_DIR}/cmake/encode_text.cmake)
set(codec_source ${PROJECT_SOURCE_DIR}/src/text/codec.cpp)
orbelia_read_symbol_table(symbol_table ${codec_source})
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${codec_source} ${PROJECT_SOURCE_DIR}/cmake/encode_text.cmake ${PROJECT_SOURCE_DIR}/cmake/stored_texts.cmake)

set(generated "// Generated from cmake/stored_texts.cmake: the fixed texts, encoded.\n#pragma once\n\nnamespace orbelia::encoded {\n\n")
list(LENGTH ORBELIA_STORED_TEXTS count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET ORBELIA_STORED_TEXTS ${i} name)
  list(GET ORBELIA_STORED_TEXTS ${j} plain)
  orbelia_encode_text(encoded "${plain}" "${symbol_table}")
  string(APPEND generated "inline constexpr const char k${name}[] = \"${encoded}\";\n")
endforeach()
string(APPEND generated "\n}  // namespace orbelia::encoded\n")

set(ORBELIA_GENERATED_DIR ${PROJECT_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${ORBELIA_GENERATED_DIR}/text/stored_texts_encoded.h CONTENT "${generated}" @ONLY)
