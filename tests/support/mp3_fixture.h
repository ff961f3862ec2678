#pragma once

#include <string>

namespace vantrel::test {

// The bytes of an MP3 file made for the tests (tests/core/data/mp3, made by make_fixtures.py):
// mostly the first kilobytes of a longer song. Empty, with a test failure, when it is missing.
[[nodiscard]] std::string Mp3Fixture(const std::string& name);

}  // namespace vantrel::test
