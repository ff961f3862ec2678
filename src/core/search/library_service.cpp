/*
 * Keeps a library service's address root without trailing slashes, and checks whether a listed
 * address can start a download.
 */
#include "core/search/library_service.h"

#include <algorithm>

#include "core/search/uri_reference.h"

namespace vantrel {

LibraryService::LibraryService(std::string_view root) {
    while (root.ends_with('/')) root.remove_suffix(1);
    m_strRoot = root;
}

bool LibraryService::IsDownloadAddress(std::string_view url) {
    const UriReference parts = SplitUriReference(url);
    return parts.scheme && IsHttpScheme(*parts.scheme) && parts.authority &&
           !parts.authority->empty() && std::ranges::none_of(url, [](char c) {
               // Bytes up to 0x20 cover the space and the C0 controls, and 0x7F is DEL. Bytes
               // above 0x7F pass.
               return static_cast<unsigned char>(c) <= 0x20 || c == '\x7F';
           });
}

}  // namespace vantrel
