/*
 * Checks the lenient field readers over parsed JSON and the text repair that strips leading zeros
 * from numbers before parsing. The first test runs every reader over one table of keys, so each
 * row states together what the integer, number, text and truth readers give for the same stored
 * value, whether the service wrote it as a number, a string or a boolean. The second test feeds
 * raw text through the repair and finally into ParseJson, showing that the repaired text parses to
 * plain numbers.
 */
#include "core/search/json_fields.h"

#include <gtest/gtest.h>

#include "core/search/json_leading_zeros.h"

namespace vantrel {
namespace {

TEST(JsonFieldsTest, FieldsAreReadWhateverTypeTheServiceWrote) {
    const nlohmann::json object = ParseJson(R"({"n":42, "s":"42", "f":42.0, "half":2.5,
        "neg":"-3", "big":18446744073709551615, "huge":1e300, "blank":" 7 ", "word":"7x",
        "t":true, "ts":"true", "one":1, "ones":"1", "zero":0, "null":null, "list":[1],
        "obj":{"a":1}, "text":"Song"})");
    // An empty text here means the text reader gives nothing. For example, "f" (42.0) reads as
    // integer 42 but has no text, "half" (2.5) has no integer because it is not whole, and "big"
    // (2^64-1) lies beyond int64, so it has only a number and its digits as text. "blank" shows
    // that spaces around a numeric string are accepted while the text stays raw.
    const struct {
        const char* key;
        std::optional<int64_t> integer;
        std::optional<double> number;
        const char* text;
        bool isTrue;
    } cases[] = {
        {"n", 42, 42.0, "42", false},
        {"s", 42, 42.0, "42", false},
        {"f", 42, 42.0, "", false},
        {"half", std::nullopt, 2.5, "", false},
        {"neg", -3, -3.0, "-3", false},
        {"big", std::nullopt, 1.8446744073709552e19, "18446744073709551615", false},
        {"huge", std::nullopt, 1e300, "", false},
        {"blank", 7, 7.0, " 7 ", false},
        {"word", std::nullopt, std::nullopt, "7x", false},
        {"t", std::nullopt, std::nullopt, "", true},
        {"ts", std::nullopt, std::nullopt, "true", true},
        {"one", 1, 1.0, "1", true},
        {"ones", 1, 1.0, "1", true},
        {"zero", 0, 0.0, "0", false},
        {"null", std::nullopt, std::nullopt, "", false},
        {"list", std::nullopt, std::nullopt, "", false},
        {"obj", std::nullopt, std::nullopt, "", false},
        {"missing", std::nullopt, std::nullopt, "", false},
        {"text", std::nullopt, std::nullopt, "Song", false},
    };
    // SCOPED_TRACE puts the key into any failure message, so a failing row can be found in the
    // table.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(JsonInteger(object, c.key), c.integer);
        EXPECT_EQ(JsonNumber(object, c.key), c.number);
        EXPECT_EQ(JsonText(object, c.key), c.text);
        EXPECT_EQ(JsonTrue(object, c.key), c.isTrue);
    }
    // The list and object readers give a null pointer when the field holds the other kind of
    // container.
    EXPECT_NE(JsonList(object, "list"), nullptr);
    EXPECT_EQ(JsonList(object, "obj"), nullptr);
    EXPECT_NE(JsonObject(object, "obj"), nullptr);
    EXPECT_EQ(JsonObject(object, "list"), nullptr);
    // Fields of something that is not an object are missing.
    EXPECT_EQ(JsonText(ParseJson("[1]"), "n"), "");
    // Truncated input yields a discarded value, which this test observes without any exception
    // escaping.
    EXPECT_TRUE(ParseJson("{\"a\":").is_discarded());
}

TEST(JsonFieldsTest, LeadingZerosOfNumbersAreTakenOffOutsideStrings) {
    // Only zeros at the start of a number's integer part go: "000" becomes "0" and "00.5" becomes
    // "0.5", while exponents and "-0" stay. Digits inside strings stay too, even past an escaped
    // quote. An escaped backslash such as "a\\" still ends its string, and an unterminated string
    // is left whole.
    const struct {
        const char* text;
        const char* repaired;
    } cases[] = {
        {R"({"a":0042})", R"({"a":42})"},
        {"[-007, 000, 00.5, 0, 10, 0.05, 1e05, 1E-007, -0]",
         "[-7, 0, 0.5, 0, 10, 0.05, 1e05, 1E-007, -0]"},
        {R"({"s":"0042 \"007\" 00","t":007})", R"({"s":"0042 \"007\" 00","t":7})"},
        {"{\"a\":\n\t0100}", "{\"a\":\n\t100}"},
        {R"(["a\\",0099])", R"(["a\\",99])"},
        {"[\"unterminated 007", "[\"unterminated 007"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JsonWithoutLeadingZeros(c.text), c.repaired);
    }
    // The parser rejects leading zeros, so the repair must run before ParseJson for such fields to
    // be read.
    EXPECT_EQ(ParseJson(JsonWithoutLeadingZeros(R"({"size":000123,"n":[01,-02]})")),
              nlohmann::json::parse(R"({"size":123,"n":[1,-2]})"));
}

}  // namespace
}  // namespace vantrel
