/*
 * Turns libcurl codes, system error numbers and HTTP statuses into readable reasons and joins a
 * reason to a message. Statuses get their names from a table sorted by number, found by binary
 * search, and a status missing from the table keeps only its digits. Append trims the blanks and
 * line breaks that end the message before adding the reason in parentheses.
 */
#include "core/transfer/error_reason.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace vantrel {
namespace {

using StatusName = std::pair<long, std::string_view>;

// Sorted by status.
constexpr std::array kStatusNames = {
    StatusName{200, "OK"},
    StatusName{201, "Created"},
    StatusName{202, "Accepted"},
    StatusName{203, "Non-Authoritative Information"},
    StatusName{204, "No Content"},
    StatusName{205, "Reset Content"},
    StatusName{206, "Partial Content"},
    StatusName{300, "Multiple Choices"},
    StatusName{301, "Moved Permanently"},
    StatusName{302, "Found"},
    StatusName{303, "See Other"},
    StatusName{304, "Not Modified"},
    StatusName{305, "Use Proxy"},
    StatusName{307, "Temporary Redirect"},
    StatusName{308, "Permanent Redirect"},
    StatusName{400, "Bad Request"},
    StatusName{401, "Unauthorized"},
    StatusName{402, "Payment Required"},
    StatusName{403, "Forbidden"},
    StatusName{404, "Not Found"},
    StatusName{405, "Method Not Allowed"},
    StatusName{406, "Not Acceptable"},
    StatusName{407, "Proxy Authentication Required"},
    StatusName{408, "Request Timeout"},
    StatusName{409, "Conflict"},
    StatusName{410, "Gone"},
    StatusName{411, "Length Required"},
    StatusName{412, "Precondition Failed"},
    StatusName{413, "Content Too Large"},
    StatusName{414, "URI Too Long"},
    StatusName{415, "Unsupported Media Type"},
    StatusName{416, "Range Not Satisfiable"},
    StatusName{417, "Expectation Failed"},
    StatusName{421, "Misdirected Request"},
    StatusName{422, "Unprocessable Content"},
    StatusName{425, "Too Early"},
    StatusName{426, "Upgrade Required"},
    StatusName{428, "Precondition Required"},
    StatusName{429, "Too Many Requests"},
    StatusName{431, "Request Header Fields Too Large"},
    StatusName{451, "Unavailable For Legal Reasons"},
    StatusName{500, "Internal Server Error"},
    StatusName{501, "Not Implemented"},
    StatusName{502, "Bad Gateway"},
    StatusName{503, "Service Unavailable"},
    StatusName{504, "Gateway Timeout"},
    StatusName{505, "HTTP Version Not Supported"},
    StatusName{507, "Insufficient Storage"},
    StatusName{511, "Network Authentication Required"},
};

// StatusWithName's lower_bound relies on this order, so an entry added out of place fails the
// build instead of silently making lookups miss.
static_assert(std::is_sorted(kStatusNames.begin(), kStatusNames.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; }));

}  // namespace

std::string ErrorReason::Curl(CURLcode code) {
    return curl_easy_strerror(code);
}

std::string ErrorReason::System(int error) {
    // Returning the call's result as a std::string relies on the GNU variant, which returns a char
    // pointer: either this buffer or its own text.
    std::array<char, 256> buffer{};
    // The GNU strerror_r may return a static text instead of filling the buffer.
    return ::strerror_r(error, buffer.data(), buffer.size());
}

std::string ErrorReason::StatusWithName(long status) {
    // lower_bound stops at the first entry whose status is not below `status`. For 503 it lands on
    // 503, giving "503 Service Unavailable". For 418 it lands on 421, which does not match, so
    // only "418" is returned.
    const auto it =
        std::lower_bound(kStatusNames.begin(), kStatusNames.end(), status,
                         [](const StatusName& entry, long key) { return entry.first < key; });
    std::string text = std::to_string(status);
    if (it != kStatusNames.end() && it->first == status) text += " " + std::string(it->second);
    return text;
}

std::string ErrorReason::HttpStatus(long status) {
    return "HTTP " + StatusWithName(status);
}

std::string ErrorReason::Append(std::string_view text, std::string_view reason) {
    // The last character that is not a blank or line break: for "Failed to open\r\n" the text is
    // cut to "Failed to open".
    const auto end = text.find_last_not_of(" \t\r\n");
    // Text that is empty or all blanks has no such character (npos) and becomes empty, so the
    // reason is returned on its own.
    text = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
    if (text.empty()) return std::string(reason);
    // "Error 28" with "Timeout was reached" gives "Error 28 (Timeout was reached)".
    return std::string(text) + " (" + std::string(reason) + ")";
}

}  // namespace vantrel
