#pragma once

#include <filesystem>
#include <string>

namespace vantrel::test {

// Writes an MP3 file that TagLib reads: `seconds` of silent 32 kbit/s MPEG-1 Layer III frames,
// then an ID3v2 tag with the given title, artist and album (UTF-8). False when TagLib could not
// write the tag.
bool WriteTaggedSong(const std::filesystem::path& path, int seconds, const std::string& title,
                     const std::string& artist, const std::string& album = {});

}  // namespace vantrel::test
