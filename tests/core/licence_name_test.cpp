/*
 * Tests that LicenceName turns a Creative Commons licence address, or a licence code with a
 * version, into a short display name, and gives an empty string for anything it does not
 * recognise. Both tests run a table of inputs and expected names in a loop, with SCOPED_TRACE
 * naming the row that fails.
 */
#include "core/search/licence_name.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

// Case is ignored, and an http, https or scheme-relative address is accepted. Legalcode, deed
// pages, queries and fragments after the version are dropped, and a two-letter part after the
// version becomes an upper-case suffix. by-nd-nc is put in the usual order. A path without a
// numeric version gives an empty name, as do a licence under the wrong folder and a host that
// merely begins with creativecommons.org.
TEST(LicenceNameTest, AddressesGiveShortNames) {
    const struct {
        const char* url;
        const char* name;
    } cases[] = {
        {"https://creativecommons.org/licenses/by-sa/4.0/", "CC BY-SA 4.0"},
        {"http://creativecommons.org/licenses/by/3.0", "CC BY 3.0"},
        {"https://www.creativecommons.org/licenses/by-nc-nd/4.0/legalcode", "CC BY-NC-ND 4.0"},
        {"http://creativecommons.org/licenses/by-nc-sa/3.0/deed.en", "CC BY-NC-SA 3.0"},
        {"HTTPS://CreativeCommons.org/Licenses/BY-NC/2.5/", "CC BY-NC 2.5"},
        {"http://creativecommons.org/licenses/by-nd-nc/1.0/", "CC BY-NC-ND 1.0"},
        {"http://creativecommons.org/licenses/by/3.0/us/", "CC BY 3.0 US"},
        {"http://creativecommons.org/licenses/by-nc-sa/2.5/it/deed.it", "CC BY-NC-SA 2.5 IT"},
        {"https://creativecommons.org/publicdomain/zero/1.0/", "CC0 1.0"},
        {"https://creativecommons.org/publicdomain/mark/1.0/", "Public Domain Mark 1.0"},
        {"http://creativecommons.org/licenses/sampling+/1.0/", "CC Sampling+ 1.0"},
        {"http://creativecommons.org/licenses/sampling%2B/1.0/", "CC Sampling+ 1.0"},
        {"http://creativecommons.org/licenses/nc-sampling+/1.0/", "CC NC-Sampling+ 1.0"},
        {"http://creativecommons.org/licenses/publicdomain/", "Public Domain"},
        {"//creativecommons.org/licenses/by/4.0/?ref=x#y", "CC BY 4.0"},
        // Addresses that name no licence this knows.
        {"https://creativecommons.org/licenses/by-sa/", ""},
        {"https://creativecommons.org/licenses/by-sa/latest/", ""},
        {"https://creativecommons.org/licenses/gpl/2.0/", ""},
        {"https://creativecommons.org/publicdomain/by/1.0/", ""},
        {"https://creativecommons.org/licenses/zero/1.0/", ""},
        {"https://creativecommons.org.evil.example/licenses/by/4.0/", ""},
        {"https://example.com/licenses/by/4.0/", ""},
        {"https://www.gnu.org/licenses/gpl-3.0.html", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(LicenceName::FromUrl(c.url), c.name);
    }
}

// When no version is given, cc0 and pdm take version 1.0. by with no version, or with N/A, gives
// just "CC BY". An unknown or empty code gives an empty name.
TEST(LicenceNameTest, CodesAndVersionsGiveTheSameNames) {
    const struct {
        const char* code;
        const char* version;
        const char* name;
    } cases[] = {
        {"by-sa", "4.0", "CC BY-SA 4.0"},
        {"BY-NC-ND", "3.0", "CC BY-NC-ND 3.0"},
        {"cc0", "1.0", "CC0 1.0"},
        {"cc0", "", "CC0 1.0"},
        {"pdm", "", "Public Domain Mark 1.0"},
        {"sampling+", "1.0", "CC Sampling+ 1.0"},
        {"by", "", "CC BY"},
        {"by", "N/A", "CC BY"},
        {"gpl", "2.0", ""},
        {"", "4.0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.version);
        EXPECT_EQ(LicenceName::FromCode(c.code, c.version), c.name);
    }
}

}  // namespace
}  // namespace vantrel
