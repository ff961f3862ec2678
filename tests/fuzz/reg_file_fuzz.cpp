// Fuzz target: the hive file reader. Whatever it accepts must come back unchanged through a
// write and a second read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/settings/reg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    constexpr std::string_view kRoot = "HKEY_LOCAL_MACHINE";
    const auto hive = vantrel::RegFile::Parse(text, kRoot);
    if (!hive) return 0;
    if (!hive->HasKey("Software")) std::abort();
    const std::string written = vantrel::RegFile::Format(*hive, kRoot);
    const auto again = vantrel::RegFile::Parse(written, kRoot);
    if (!again || vantrel::RegFile::Format(*again, kRoot) != written) std::abort();
    return 0;
}
