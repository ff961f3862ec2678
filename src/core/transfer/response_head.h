#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// "Content-Range: bytes first-last/total": the part of the file an answer holds.
struct ContentRange {
    int64_t first = 0;
    int64_t last = 0;
    std::optional<int64_t> total;  // null for "*", a length the server does not tell

    // True when the part is the whole file: from its first byte to its last.
    [[nodiscard]] bool IsWholeFile() const { return first == 0 && total && last + 1 == *total; }
};

// The final header block of an answer.
struct HttpHead {
    long status = 0;
    std::optional<int64_t> contentLength;
    std::optional<ContentRange> contentRange;
    std::string location;         // empty when absent or holding control characters
    std::string etag;             // as sent, quotes and a weak "W/" included; empty when absent
    std::string lastModified;     // the HTTP date as sent; empty when absent
    std::string retryAfter;       // seconds or an HTTP date, as sent; empty when absent
    std::string contentEncoding;  // lower case; empty when absent or "identity"
    std::string contentType;      // as sent, blanks around it trimmed; empty when absent

    // The body is an encoding (gzip, deflate, br...) of the file, not the file's bytes: its
    // lengths and ranges are those of the encoding.
    [[nodiscard]] bool Encoded() const { return !contentEncoding.empty(); }
};

// Reads an answer's header block line by line, as the HTTP library hands the lines over. Every
// value is checked strictly: a malformed one counts as absent, never as a number it merely
// starts with.
class ResponseHead {
public:
    enum class Line { StatusLine, Field, End };

    // One line, with or without its line end. A status line starts a new head.
    Line Add(std::string_view line);
    [[nodiscard]] const HttpHead& Head() const { return m_head; }
    void Reset() { m_head = {}; }

    // "HTTP/1.1 404 Not Found" -> 404; 0 when the line is no status line.
    [[nodiscard]] static long ParseStatusLine(std::string_view line);
    // A byte count of decimal digits only.
    [[nodiscard]] static std::optional<int64_t> ParseCount(std::string_view text);
    [[nodiscard]] static std::optional<ContentRange> ParseContentRange(std::string_view text);

private:
    HttpHead m_head;
};

}  // namespace vantrel
