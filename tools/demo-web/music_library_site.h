#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel::demo {

// Stand-ins for the open music libraries' JSON search interfaces, served at the demo web's
// root beside the archive's: "/v1/audio/" answers as Openverse, "/v3.0/tracks/" as Jamendo (an
// error without a client id) and "/api/query" as ccMixter (with the leading zeros it writes).
// Each answers one page of songs under different licences, with one file it does not list (not
// MP3, or not offered for download); the songs are MP3 files of `fileSize` bytes under
// `origin`, Jamendo's at an address that names no file, as the real service's do
// (".../download/track/1001/mp32/"). Null for any other path.
[[nodiscard]] std::optional<std::string> MusicLibraryAnswer(std::string_view path,
                                                            std::string_view clientId,
                                                            const std::string& origin,
                                                            int64_t fileSize);
// True for the address of a Jamendo stand-in's download, which serves an MP3 file.
[[nodiscard]] bool IsLibraryDownload(std::string_view path);

}  // namespace vantrel::demo
