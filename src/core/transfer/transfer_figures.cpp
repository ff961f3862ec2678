#include "core/transfer/transfer_figures.h"

#include <array>
#include <charconv>

#include "core/language/string_table.h"

namespace vantrel {
namespace {

// Fixed-point text that ignores the process locale, so a decimal comma never appears.
std::string Fixed(double value, int decimals) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    return result.ec == std::errc() ? std::string(buffer.data(), result.ptr) : std::string("0");
}

std::string Text(const LanguagePack& texts, int id, std::string_view first,
                 std::string_view second = {}) {
    return FormatText(texts.LoadLangString(id), {first, second});
}

}  // namespace

std::string FormatSize(const LanguagePack& texts, uint64_t bytes) {
    return FormatSizeIn(texts, bytes, bytes);
}

std::string FormatSizeIn(const LanguagePack& texts, uint64_t bytes, uint64_t scale) {
    constexpr uint64_t kKilo = 1024;
    constexpr uint64_t kMega = 1024 * 1024;
    constexpr uint64_t kGiga = 1024 * kMega;
    if (scale < kKilo) return Text(texts, ids::kBytes, std::to_string(bytes));
    if (scale < kMega) {
        return Text(texts, ids::kKiloBytes, Fixed(static_cast<double>(bytes) / kKilo, 1));
    }
    if (scale < kGiga) {
        return Text(texts, ids::kMegaBytes, Fixed(static_cast<double>(bytes) / kMega, 2));
    }
    return Text(texts, ids::kGigaBytes, Fixed(static_cast<double>(bytes) / kGiga, 2));
}

std::string FormatRate(const LanguagePack& texts, double bytesPerMs) {
    if (bytesPerMs < 1.0) return Text(texts, ids::kBytesPerSecond, Fixed(bytesPerMs * 1024, 0));
    return Text(texts, ids::kKiloBytesPerSecond, Fixed(bytesPerMs, bytesPerMs < 10.0 ? 2 : 0));
}

std::string FormatDuration(const LanguagePack& texts, int64_t seconds) {
    if (seconds < 60) return Text(texts, ids::kSeconds, std::to_string(seconds));
    if (seconds % 60 == 0) return Text(texts, ids::kMinutes, std::to_string(seconds / 60));
    return Text(texts, ids::kMinutesSeconds, std::to_string(seconds / 60),
                std::to_string(seconds % 60));
}

std::string FormatTimeLeft(const LanguagePack& texts, int64_t seconds, uint64_t received,
                           uint64_t length) {
    const std::string copied =
        Text(texts, ids::kSizeOfSize, FormatSize(texts, received), FormatSize(texts, length));
    return Text(texts, ids::kTimeLeft, FormatDuration(texts, seconds), copied);
}

}  // namespace vantrel
