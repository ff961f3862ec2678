#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/settings/registry_hive.h"

namespace vantrel {

// The text form of a hive file: the registry editor's export form, one "[ROOT\key]" line per
// key followed by its "name"="text" lines. Quotes and backslashes in names and texts are
// escaped with a backslash, and so are line breaks (\n, \r), so every text comes back exactly.
class RegFile {
public:
    // Null when the text is not a well-formed export of the hive `rootName`.
    [[nodiscard]] static std::optional<RegistryHive> Parse(std::string_view text,
                                                           std::string_view rootName);
    [[nodiscard]] static std::string Format(const RegistryHive& hive, std::string_view rootName);
};

}  // namespace vantrel
