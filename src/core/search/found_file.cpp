#include "core/search/found_file.h"

#include "core/search/link_rules.h"

namespace vantrel {

std::optional<std::string> FoundFileName(std::string_view link) {
    return Mp3FileName(link);
}

}  // namespace vantrel
