/*
 * Creates a unique directory with mkdtemp, removes it and its contents on destruction, and writes
 * files into it.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace vantrel::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vantrel-test-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in the string's own buffer, so afterwards pattern holds the
    // created name.
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path TempDir::Write(const std::string& relative,
                                     const std::string& content) const {
    const auto path = m_path / relative;
    std::filesystem::create_directories(path.parent_path());
    // create_directories throws on failure, and the temporary stream is flushed and closed at the
    // end of the statement.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

}  // namespace vantrel::test
