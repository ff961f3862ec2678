#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// The short name a list shows for a song's licence ("CC BY-SA 4.0", "CC0 1.0", "Public Domain
// Mark 1.0", "CC Sampling+ 1.0"), from the licence's address or from a licence code and version
// as a service gives them. Empty for a licence this does not know, so the caller can show its
// address instead.
class LicenceName {
public:
    // A Creative Commons address in any of its forms: http or https, with or without "www.", a
    // ported licence's jurisdiction ("/3.0/us/" gives "CC BY 3.0 US"), a trailing "deed.en" or
    // "legalcode".
    [[nodiscard]] static std::string FromUrl(std::string_view url);
    // A code such as "by-nc-sa", "cc0", "pdm" or "sampling+" (in any case) and its version.
    [[nodiscard]] static std::string FromCode(std::string_view code, std::string_view version);
};

}  // namespace vantrel
