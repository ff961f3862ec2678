#pragma once

#include "core/search/library_service.h"

namespace vantrel {

// ccMixter's keyless query interface: ROOT/api/query?f=json&search=KEYWORDS&limit=50&offset=N,
// answered by a list of uploads, each with its files. The MP3 files of each upload are listed
// (by the extension its format information gives, else by the address). The service writes
// some numbers with leading zeros, which JSON does not allow; they are read as the numbers they
// mean.
class CcmixterLibrary final : public LibraryService {
public:
    static constexpr int kLimit = 50;

    using LibraryService::LibraryService;

    [[nodiscard]] std::string SearchUrl(std::string_view artist, std::string_view song,
                                        int page) const override;
    [[nodiscard]] std::optional<LibraryPage> ReadPage(std::string_view text,
                                                      int page) const override;
};

}  // namespace vantrel
