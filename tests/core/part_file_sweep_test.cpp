/*
 * Checks that PartFileSweep::Sweep deletes a folder's abandoned part files and their .info
 * companions while sparing everything else. The folder gets three downloads' part files named by
 * TargetFile::PartPath, each with a .info file, plus a stray part file, a stray .info file and
 * decoy names.
 */
#include "core/transfer/part_file_sweep.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "core/transfer/target_file.h"
#include "support/temp_dir.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

// Sorted file names of a folder, so listings compare regardless of directory order.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Only part files nobody goes on with go: not a kept download's, not one a running program
// holds locked, never a song or a file that merely looks alike.
TEST(PartFileSweepTest, DeletesOnlyAbandonedPartFiles) {
    test::TempDir music;
    const std::string kept = TargetFile::PartPath(music.Str(), "kept.mp3", "http://h/kept.mp3");
    const std::string held = TargetFile::PartPath(music.Str(), "held.mp3", "http://h/held.mp3");
    const std::string left = TargetFile::PartPath(music.Str(), "left.mp3", "http://h/left.mp3");
    for (const auto& path : {kept, held, left}) {
        music.Write(fs::path(path).filename().string(), "bytes");
        music.Write(fs::path(path).filename().string() + ".info", "url=x\n");
    }
    music.Write(".song.mp3.Ab3dE9.part", "unnamed");
    music.Write(".gone.mp3.0123456789abcdef.part.info", "url=x\n");
    for (const std::string name : {"song.mp3", ".song.part", ".x.toolong123.part", "a.part"})
        music.Write(name, "mine");
    // An exclusive flock on held's part file stands for another running program; it is released
    // only after Sweep returns.
    const int fd = ::open(held.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    // kept is passed as a download that is still going on.
    EXPECT_EQ(PartFileSweep::Sweep(music.Path(), {kept}), 2);
    ::close(fd);
    std::vector<std::string> expected = {fs::path(kept).filename().string(),
                                         fs::path(held).filename().string(),
                                         ".song.part",
                                         ".x.toolong123.part",
                                         "a.part",
                                         "song.mp3"};
    // Indices 0 and 1 are still kept and held here, so their .info names must be added before
    // sorting.
    expected.push_back(expected[0] + ".info");
    expected.push_back(expected[1] + ".info");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(music.Path()), expected);
}

}  // namespace
}  // namespace vantrel
