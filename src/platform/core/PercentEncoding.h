// Percent-encoding (RFC 3986) for text that goes into an address: a store
// link's query value, a path inside a "file:" address.
#pragma once

#include <string>
#include <string_view>

// Every byte but the unreserved ones (letters, digits, "-._~") and those of
// `alsoKept` becomes "%XX".
std::string percentEncoded(std::string_view text, std::string_view alsoKept = {});
