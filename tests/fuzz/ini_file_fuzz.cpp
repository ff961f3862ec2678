// Fuzz target: the language-file reader. The input's first line is the key looked up, the rest
// is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/language/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t end = input.find('\n');
    const std::string_view key = input.substr(0, end);
    const std::string_view text = end == std::string_view::npos ? "" : input.substr(end + 1);
    constexpr std::string_view kDefault = "\x01" "default";
    const std::string value = vantrel::IniFile::FindInText(text, "Vantrel", key, kDefault);
    if (value != kDefault && value.size() > vantrel::IniFile::kMaxValue) std::abort();
    if (value != kDefault && value.find('\n') != std::string::npos) std::abort();
    return 0;
}
