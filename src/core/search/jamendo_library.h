#pragma once

#include <string>

#include "core/search/library_service.h"

namespace vantrel {

// Jamendo's track search, which asks for the application's free client id:
// ROOT/v3.0/tracks/?client_id=ID&format=json&limit=200&offset=N&search=KEYWORDS&... answered
// by {"headers":{"status","code","error_message","results_count"},"results":[...]}. Only tracks
// whose artists allow downloads are listed, by their download address. An error in the headers
// fails the page with the service's message.
class JamendoLibrary final : public LibraryService {
public:
    static constexpr int kLimit = 200;

    JamendoLibrary(std::string_view root, std::string clientId);

    [[nodiscard]] std::string SearchUrl(std::string_view artist, std::string_view song,
                                        int page) const override;
    [[nodiscard]] std::optional<LibraryPage> ReadPage(std::string_view text,
                                                      int page) const override;

private:
    std::string m_strClientId;
};

}  // namespace vantrel
