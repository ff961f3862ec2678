/*
 * Checks that DecodeFileNameEscapes turns percent escapes into bytes only where the result can
 * stay in a file name. Escapes that would give a slash, a control byte or bytes that are not valid
 * UTF-8 are kept as written, and a raw invalid byte is itself escaped.
 */
#include "core/text/file_name_escapes.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

TEST(FileNameEscapesTest, DecodesEscapesExceptThoseThatGiveSeparatorsOrControlBytes) {
    const struct {
        std::string_view name;
        std::string_view decoded;
    } cases[] = {
        {"My%20Song.mp3", "My Song.mp3"},
        {"%C3%A9t%C3%A9%2b%2C.mp3", "\xC3\xA9t\xC3\xA9+,.mp3"},
        {"100%25.mp3", "100%.mp3"},
        {"a%2Fb%2f.mp3", "a%2Fb%2f.mp3"},
        {"nul%00.mp3", "nul%00.mp3"},
        {"line%0Abreak%1F%7F.mp3", "line%0Abreak%1F%7F.mp3"},
        {"bad%zz%4.mp3%", "bad%zz%4.mp3%"},
        {"%252F.mp3", "%2F.mp3"},
        {"Caf%E9.mp3", "Caf%E9.mp3"},
        {"Caf%e9%C3%A9.mp3", "Caf%e9\xC3\xA9.mp3"},
        {"half%C3.mp3", "half%C3.mp3"},
        {"overlong%C0%AF%ED%A0%80.mp3", "overlong%C0%AF%ED%A0%80.mp3"},
        {"raw\xE9.mp3", "raw%E9.mp3"},
        {"four%F0%9F%8E%B5.mp3", "four\xF0\x9F\x8E\xB5.mp3"},
        {"", ""},
    };
    // Decoding runs a single pass: in %252F the %25 becomes % and the 2F after it stays text, so
    // no slash appears.
    for (const auto& c : cases) EXPECT_EQ(DecodeFileNameEscapes(c.name), c.decoded) << c.name;
}

}  // namespace
}  // namespace vantrel
