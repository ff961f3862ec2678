/*
 * Turns byte counts, rates and durations into a download row's texts in the current language pack.
 * Numbers are written with std::to_chars, which ignores the process locale, and the '.' is then
 * replaced by the pack's separator. Each figure fills the first, or the first and second,
 * placeholder of a language string through FormatText. FormatTimeLeft nests the texts: two sizes
 * go into the size-of-size text, and that text goes with the duration into the time-left text.
 */
#include "core/transfer/transfer_figures.h"

#include <array>
#include <charconv>

#include "core/language/string_table.h"

namespace vantrel {
namespace {

// Fixed-point text with the language's decimal separator, whatever the process locale.
std::string Fixed(const LanguagePack& texts, double value, int decimals) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    // A value whose fixed text does not fit in 64 characters, such as 1e100, comes out as "0".
    if (result.ec != std::errc()) return "0";
    std::string text(buffer.data(), result.ptr);
    const size_t point = text.find('.');
    // With 0 decimals there is no point, so the digits are returned unchanged.
    if (point == std::string::npos) return text;
    std::string separator = texts.LoadLangString(ids::kDecimalSeparator);
    if (separator.empty()) separator = ".";
    return text.replace(point, 1, separator);
}

std::string Text(const LanguagePack& texts, int id, std::string_view first,
                 std::string_view second = {}) {
    // When no second value is given, FormatText receives an empty view for it.
    return FormatText(texts.LoadLangString(id), {first, second});
}

}  // namespace

std::string FormatSize(const LanguagePack& texts, uint64_t bytes) {
    // A lone size picks its unit from its own value.
    return FormatSizeIn(texts, bytes, bytes);
}

std::string FormatSizeIn(const LanguagePack& texts, uint64_t bytes, uint64_t scale) {
    constexpr uint64_t kKilo = 1024;
    constexpr uint64_t kMega = 1024 * 1024;
    constexpr uint64_t kGiga = 1024 * kMega;
    // Below 1024 the byte count is shown as a whole number, with no decimals.
    if (scale < kKilo) return Text(texts, ids::kBytes, std::to_string(bytes));
    const auto in = [&](uint64_t unit) { return static_cast<double>(bytes) / unit; };
    // For example, scale 3,407,872 lies between kMega (1,048,576) and kGiga, so bytes 1,572,864
    // gives "1.50" in the megabytes text.
    if (scale < kMega) return Text(texts, ids::kKiloBytes, Fixed(texts, in(kKilo), 1));
    if (scale < kGiga) return Text(texts, ids::kMegaBytes, Fixed(texts, in(kMega), 2));
    return Text(texts, ids::kGigaBytes, Fixed(texts, in(kGiga), 2));
}

// Two decimals for a figure below 10, none above, in every unit.
std::string FormatRate(const LanguagePack& texts, double bytesPerMs) {
    constexpr double kMegaRate = 1000.0;  // in kilobytes per second
    // For example, 2.5 gives "2.50" and 250 gives "250".
    const auto figure = [&](double value) { return Fixed(texts, value, value < 10.0 ? 2 : 0); };
    // Below 1 byte per millisecond the value is multiplied by 1024, so 0.5 gives "512" in the
    // bytes-per-second text.
    if (bytesPerMs < 1.0)
        return Text(texts, ids::kBytesPerSecond, Fixed(texts, bytesPerMs * 1024, 0));
    // Up to 1000 the value itself is the kilobyte figure; 1000 exactly still stays in kilobytes.
    if (bytesPerMs <= kMegaRate) return Text(texts, ids::kKiloBytesPerSecond, figure(bytesPerMs));
    // For example, 2048 gives "2.00" megabytes.
    return Text(texts, ids::kMegaBytesPerSecond, figure(bytesPerMs / 1024));
}

std::string FormatDuration(const LanguagePack& texts, int64_t seconds) {
    // 45 gives seconds only, and so does any negative count.
    if (seconds < 60) return Text(texts, ids::kSeconds, std::to_string(seconds));
    // 120 gives "2" minutes, and 125 gives "2" and "5".
    if (seconds % 60 == 0) return Text(texts, ids::kMinutes, std::to_string(seconds / 60));
    return Text(texts, ids::kMinutesSeconds, std::to_string(seconds / 60),
                std::to_string(seconds % 60));
}

std::string FormatTimeLeft(const LanguagePack& texts, int64_t seconds, uint64_t received,
                           uint64_t length) {
    // Each size picks its own unit here, so the two figures can use different units.
    const std::string copied =
        Text(texts, ids::kSizeOfSize, FormatSize(texts, received), FormatSize(texts, length));
    return Text(texts, ids::kTimeLeft, FormatDuration(texts, seconds), copied);
}

}  // namespace vantrel
