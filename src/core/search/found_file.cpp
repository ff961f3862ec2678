#include "core/search/found_file.h"

#include "core/app/file_name_escapes.h"
#include "core/search/ascii_text.h"

namespace vantrel {

std::string FileNameFromURL(std::string_view url) {
    const size_t slash = url.rfind('/');
    return std::string(slash == std::string_view::npos ? url : url.substr(slash + 1));
}

bool IsMp3FileName(std::string_view name) {
    return ContainsLowered(name, ".mp3");
}

std::optional<std::string> FoundFileName(std::string_view link) {
    if (link.empty()) return std::nullopt;
    std::string name = DecodeFileNameEscapes(FileNameFromURL(link));
    if (!IsMp3FileName(name)) return std::nullopt;
    return name;
}

}  // namespace vantrel
