/*
 * Reads the named fixture whole, in binary, from the directory the VANTREL_MP3_FIXTURES macro
 * names.
 */
#include "support/mp3_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace vantrel::test {

std::string Mp3Fixture(const std::string& name) {
    std::ifstream in(std::string(VANTREL_MP3_FIXTURES) + "/" + name, std::ios::binary);
    // EXPECT_TRUE records the failure and carries on, and a stream that failed to open reads as an
    // empty string.
    EXPECT_TRUE(in) << "missing MP3 fixture " << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace vantrel::test
