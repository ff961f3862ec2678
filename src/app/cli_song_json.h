#pragma once

#include <cstddef>
#include <string>

#include "core/search/result_rows.h"

namespace vantrel::cli {

// A found file as one JSON object on one line, for scripts: its address, name, status word and
// size, its song (title, artist, album, length in seconds, bit rate in kbit/s, whether the rate
// varies), how many copies of its song were found, its licence's short name and address and the
// song's page. What is not known is null.
class CliSongJson {
public:
    [[nodiscard]] static std::string Line(const ResultRows& rows, size_t row);
};

}  // namespace vantrel::cli
