#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/search/library_page.h"

namespace vantrel {

// An open music library's JSON search interface below an address root (the real service's, a
// mirror's or a test server's): the address of each page of a search and how its answer reads.
// Pages are numbered from 1 whatever the service counts in (pages or offsets).
class LibraryService {
public:
    explicit LibraryService(std::string_view root);
    virtual ~LibraryService() = default;
    LibraryService(const LibraryService&) = delete;
    LibraryService& operator=(const LibraryService&) = delete;

    [[nodiscard]] virtual std::string SearchUrl(std::string_view artist, std::string_view song,
                                                int page) const = 0;
    // The answer to SearchUrl(..., page); null when it is not JSON of the service's shape.
    [[nodiscard]] virtual std::optional<LibraryPage> ReadPage(std::string_view text,
                                                              int page) const = 0;

    // True for an absolute http or https address without blanks or control characters: one a
    // download can be started from.
    [[nodiscard]] static bool IsDownloadAddress(std::string_view url);

protected:
    // The root without trailing slashes.
    [[nodiscard]] const std::string& Root() const { return m_strRoot; }

private:
    std::string m_strRoot;
};

}  // namespace vantrel
