#pragma once

#include <string>
#include <string_view>

namespace orbelia {

// The 64 symbols of the encoded texts (base64 bit layout, "=" pads).
extern const char kSymbolTable[65];

std::string EncodeText(std::string_view plain);
std::string DecodeText(std::string_view encoded);

}  // namespace orbelia
