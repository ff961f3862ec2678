#pragma once

#include "core/search/library_service.h"

namespace vantrel {

// Openverse's keyless audio search: ROOT/v1/audio/?q=KEYWORDS&page=N&page_size=20, answered by
// {"result_count", "page_count", "results":[...]}. A result is listed when its file type is
// "mp3" or its address names an MP3 file; its size, length and bit rate come from the answer.
// Anonymous clients get a few pages only: the answer's page_count says how many.
class OpenverseLibrary final : public LibraryService {
public:
    static constexpr int kPageSize = 20;

    using LibraryService::LibraryService;

    [[nodiscard]] std::string SearchUrl(std::string_view artist, std::string_view song,
                                        int page) const override;
    [[nodiscard]] std::optional<LibraryPage> ReadPage(std::string_view text,
                                                      int page) const override;
};

}  // namespace vantrel
