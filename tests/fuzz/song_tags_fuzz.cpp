// Fuzz target: a music folder's file as the play list reads it. The input is written to a file,
// read as a song (TagLib must neither crash nor throw past the call) and loaded as the file of
// kept tags, which is then saved and loaded again.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/playlist/song_tag_cache.h"
#include "core/playlist/song_tags.h"

namespace {

// A file of this process's own in the temporary folder, written anew for every input, and the
// file of kept tags beside it; both go when the process ends.
struct InputFiles {
    InputFiles()
        : path((std::filesystem::temp_directory_path() /
                ("song_tags_fuzz_" + std::to_string(::getpid()) + ".mp3"))
                   .string()),
          kept(path + ".kept") {}
    ~InputFiles() {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        std::filesystem::remove(kept, ignored);
    }
    const std::string path;
    const std::string kept;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const InputFiles files;
    const std::string& path = files.path;
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::optional<vantrel::SongTags> tags = vantrel::ReadSongTags(path);
    if (tags && tags->nSeconds < 0) std::abort();
    vantrel::SongTagCache cache;
    cache.Load(path);
    if (!cache.Save(files.kept)) std::abort();
    vantrel::SongTagCache again;
    again.Load(files.kept);
    return 0;
}
