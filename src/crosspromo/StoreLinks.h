// Store links for promoted apps. A promoted `Id` comes from a downloaded
// descriptor, so it must look like a package identifier ("com.example.game")
// before it goes into a link, and it is percent-encoded there all the same.
#pragma once

#include <optional>
#include <string>

namespace StoreLinks {
inline constexpr const char* storeAppPrefix = "market://details?id=";
inline constexpr const char* storeWebPrefix = "https://play.google.com/store/apps/details?id=";

// Two or more dot-separated segments, each a letter followed by letters,
// digits or underscores; at most 255 characters.
bool isPackageIdentifier(const std::string& id);
std::string encodeQueryValue(const std::string& value);
// The link, or nullopt when `id` is not a package identifier.
std::optional<std::string> storeAppLink(const std::string& id);
std::optional<std::string> storeWebLink(const std::string& id);
}  // namespace StoreLinks
