/*
 * Tests ResponseHead, which reads a response head one line at a time through Add and exposes the
 * fields parsed so far through Head(). A number is taken only when the whole text is a valid value
 * in range; otherwise the field stays unset, and the status becomes 0. A new status line clears
 * every field, as happens when a redirect's head is followed by the next one. Values are trimmed
 * of surrounding spaces, and one containing a control character is dropped.
 */
#include "core/transfer/response_head.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(ResponseHeadTest, ValuesAreReadStrictlyOrNotAtAll) {
    const struct {
        std::string_view line;
        long status;
        std::optional<int64_t> length;
    } statusAndLength[] = {
        {"HTTP/1.1 206 Partial Content\r\n", 206, std::nullopt},
        {"HTTP/2 204\r\n", 204, std::nullopt},
        {"HTTP/1.1 2000 Huge\r\n", 0, std::nullopt},
        {"HTTP/1.1 016 Low\r\n", 0, std::nullopt},
        {"Content-Length: 5000\r\n", 200, 5000},
        {"content-length:  -1\r\n", 200, std::nullopt},
        {"Content-Length: 12abc\r\n", 200, std::nullopt},
        {"Content-Length: 99999999999999999999\r\n", 200, std::nullopt},
    };
    for (const auto& c : statusAndLength) {
        ResponseHead head;
        // A header line is read only within a head, so a 200 status line goes first.
        if (!c.line.starts_with("HTTP/")) head.Add("HTTP/1.1 200 OK\r\n");
        head.Add(c.line);
        // Statuses such as 2000 or 016 give 0. For Content-Length, the name matches in any case,
        // and a negative value, trailing text or a value beyond int64 leaves it unset.
        EXPECT_EQ(head.Head().status, c.status) << c.line;
        EXPECT_EQ(head.Head().contentLength, c.length) << c.line;
    }

    const struct {
        std::string_view text;
        std::optional<ContentRange> range;
        bool whole;
    } ranges[] = {
        {"bytes 0-999/5000", ContentRange{0, 999, 5000}, false},
        {"BYTES 0-4999/5000", ContentRange{0, 4999, 5000}, true},
        {"bytes 1000-4999/5000", ContentRange{1000, 4999, 5000}, false},
        {"bytes 0-999/*", ContentRange{0, 999, std::nullopt}, false},
        {"bytes 0-5000/5000", std::nullopt, false},
        {"bytes 10-9/50", std::nullopt, false},
        {"bytes */5000", std::nullopt, false},
        {"items 0-1/2", std::nullopt, false},
    };
    for (const auto& c : ranges) {
        const auto range = ResponseHead::ParseContentRange(c.text);
        ASSERT_EQ(range.has_value(), c.range.has_value()) << c.text;
        if (!range) continue;
        EXPECT_EQ(range->first, c.range->first) << c.text;
        EXPECT_EQ(range->last, c.range->last) << c.text;
        EXPECT_EQ(range->total, c.range->total) << c.text;
        EXPECT_EQ(range->IsWholeFile(), c.whole) << c.text;
    }
}

TEST(ResponseHeadTest, ANewStatusLineStartsANewHead) {
    ResponseHead head;
    for (const char* line :
         {"HTTP/1.1 302 Found\r\n", "Location:  /next.mp3 \r\n", "Content-Range: bytes 0-1/2\r\n"})
        head.Add(line);
    // The value is trimmed of the spaces around it.
    EXPECT_EQ(head.Head().location, "/next.mp3");
    // The blank line ending a head returns Line::End, and the next status line returns
    // Line::StatusLine.
    EXPECT_EQ(head.Add("\r\n"), ResponseHead::Line::End);
    EXPECT_EQ(head.Add("HTTP/1.1 200 OK\r\n"), ResponseHead::Line::StatusLine);
    // The new head has neither the old location nor the old content range.
    EXPECT_EQ(head.Head().location, "");
    EXPECT_FALSE(head.Head().contentRange);
    // A bare CR inside the value drops it entirely, so location stays empty.
    head.Add("Location: /a\rb\r\n");
    EXPECT_EQ(head.Head().location, "");
}

// The validators, the wait a server asks for and the type of the body, as sent; one with a
// control character in it is never sent back.
TEST(ResponseHeadTest, ValidatorsRetryAfterAndContentTypeAsSent) {
    ResponseHead head;
    for (const char* line :
         {"HTTP/1.1 503 Busy\r\n", "ETAG:  \"v1\" \r\n",
          "Last-Modified: Sun, 06 Nov 1994 08:49:37 GMT\r\n", "Retry-After: 120\r\n",
          "content-TYPE:  text/html; charset=windows-1252 \r\n"})
        head.Add(line);
    // Header names match in any case, and the content type keeps its parameters.
    EXPECT_EQ(head.Head().contentType, "text/html; charset=windows-1252");
    // The ETag keeps its quotes.
    EXPECT_EQ(head.Head().etag, "\"v1\"");
    EXPECT_EQ(head.Head().lastModified, "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(head.Head().retryAfter, "120");
    // An ETag with a control character replaces the earlier one with an empty value rather than
    // keeping it.
    head.Add("ETag: \"a\x01b\"\r\n");
    EXPECT_EQ(head.Head().etag, "");
    // A new status line clears these fields as well.
    head.Add("HTTP/1.1 200 OK\r\n");
    EXPECT_EQ(head.Head().lastModified, "");
    EXPECT_EQ(head.Head().retryAfter, "");
    EXPECT_EQ(head.Head().contentType, "");
}

}  // namespace
}  // namespace vantrel
