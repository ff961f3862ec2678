#pragma once

#include <cstdint>
#include <string>

#include "core/language/language_pack.h"

namespace vantrel {

// The figure texts of a download row, in the current language: its units, and its decimal
// separator ("1.50 MB", "1,50 Mo").

// A byte count: "%1 Bytes" below 1 KB, "%1 KB" with one decimal below 1 MB, "%1 MB" with two
// below 1 GB, else "%1 GB" with two.
[[nodiscard]] std::string FormatSize(const LanguagePack& texts, uint64_t bytes);
// `bytes` in the unit FormatSize picks for `scale`, so that figures shown side by side ("0.81 MB
// of 1.91 MB") use one unit.
[[nodiscard]] std::string FormatSizeIn(const LanguagePack& texts, uint64_t bytes, uint64_t scale);
// A rate in bytes per millisecond, shown as kilobytes per second (bytes below 1, megabytes
// above 1,000 kilobytes).
[[nodiscard]] std::string FormatRate(const LanguagePack& texts, double bytesPerMs);
// "59 sec", "2 min", "2 min 5 sec".
[[nodiscard]] std::string FormatDuration(const LanguagePack& texts, int64_t seconds);
// "2 min 5 sec (1.50 MB of 3.25 MB copied)".
[[nodiscard]] std::string FormatTimeLeft(const LanguagePack& texts, int64_t seconds,
                                         uint64_t received, uint64_t length);

}  // namespace vantrel
