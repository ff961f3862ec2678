#pragma once

#include <curl/curl.h>

#include <string>
#include <string_view>

namespace vantrel {

// The reason of a failure in words, added to the language file's text, so that errors that
// share a number (libcurl's 28 is a time-out, the system's 28 a full disk) can be told apart
// and acted on.
class ErrorReason {
public:
    // libcurl's description of its code: "Timeout was reached".
    [[nodiscard]] static std::string Curl(CURLcode code);
    // The system's description of an error number: "No space left on device".
    [[nodiscard]] static std::string System(int error);
    // "HTTP 503 Service Unavailable"; just "HTTP 599" for a status without a known name.
    [[nodiscard]] static std::string HttpStatus(long status);
    // The status with its name but without the "HTTP " in front: "503 Service Unavailable".
    [[nodiscard]] static std::string StatusWithName(long status);
    // `text` followed by the reason in parentheses; blanks and line breaks that end the text go.
    [[nodiscard]] static std::string Append(std::string_view text, std::string_view reason);
};

}  // namespace vantrel
