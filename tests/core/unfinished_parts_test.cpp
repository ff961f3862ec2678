#include "core/transfer/unfinished_parts.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "core/transfer/part_validators.h"
#include "core/transfer/target_file.h"
#include "support/temp_dir.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Only a part file whose validators name the address its name comes from is found, unless a
// kept download names it or a running program holds it; nothing at all is deleted.
TEST(UnfinishedPartsTest, FindsResumablePartsAndTouchesNothing) {
    test::TempDir music;
    const auto part = [&](const std::string& name) {
        return TargetFile::PartPath(music.Str(), name, "http://h/" + name);
    };
    const auto leave = [&](const std::string& name, const std::string& url) {
        music.Write(fs::path(part(name)).filename().string(), "bytes");
        ASSERT_TRUE((PartValidators{url, "\"e\"", "", 10}).Save(part(name)));
    };
    leave("found.mp3", "http://h/found.mp3");
    leave("kept.mp3", "http://h/kept.mp3");
    leave("held.mp3", "http://h/held.mp3");
    leave("other.mp3", "http://h/elsewhere.mp3");  // the validators name another address
    // A finished download whose name merely looks like a part file, and a part without
    // validators.
    music.Write(".finished.mp3.0123456789abcdef.part", "a whole song");
    music.Write(fs::path(part("bare.mp3")).filename().string(), "bytes");
    music.Write("song.mp3", "mine");
    const int fd = ::open(part("held.mp3").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const std::vector<std::string> before = Names(music.Path());

    const std::vector<KeptDownload> found = UnfinishedParts::Find(
        music.Path(), {music.Str() + "//" + fs::path(part("kept.mp3")).filename().string()});
    ::close(fd);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].url, "http://h/found.mp3");
    EXPECT_EQ(found[0].fileName, "found.mp3");
    EXPECT_EQ(found[0].musicDir, music.Str() + "/");
    EXPECT_EQ(found[0].partPath, (music.Path() / fs::path(part("found.mp3")).filename()).string());
    EXPECT_EQ(found[0].bytes, 5);
    EXPECT_EQ(found[0].size, 10);  // the length its validators keep
    EXPECT_EQ(found[0].etag, "\"e\"");
    EXPECT_EQ(Names(music.Path()), before);
}

// Kept downloads are acted on only inside the music folder, with `..` steps and links resolved.
TEST(UnfinishedPartsTest, KeptDownloadsOutsideTheMusicFolderDoNotCount) {
    test::TempDir root;
    const std::string music = root.Str() + "/music";
    fs::create_directories(music);
    fs::create_directories(root.Path() / "elsewhere");
    fs::create_directory_symlink(root.Path() / "elsewhere", root.Path() / "music" / "link");
    fs::create_directory_symlink(root.Path() / "music", root.Path() / "alias");
    const std::string part = "/.a.mp3.0123456789abcdef.part";
    const struct {
        std::string folder;
        std::string partFolder;
        bool inside;
    } cases[] = {
        {music + "/", music, true},
        {root.Str() + "/alias/", root.Str() + "/alias", true},
        {root.Str() + "/elsewhere/", root.Str() + "/elsewhere", false},
        {music + "/../elsewhere/", music + "/../elsewhere", false},
        {music + "/link/", music + "/link", false},
        {"music/", "music", false},
        {music + "/", root.Str() + "/elsewhere", false},
    };
    for (const auto& c : cases) {
        KeptDownload kept;
        kept.musicDir = c.folder;
        kept.partPath = c.partFolder + part;
        EXPECT_EQ(IsWithinMusicFolder(kept, music + "/"), c.inside)
            << c.folder << " " << c.partFolder;
    }
    KeptDownload notAPart;
    notAPart.musicDir = music + "/";
    notAPart.partPath = music + "/song.mp3";
    EXPECT_FALSE(IsWithinMusicFolder(notAPart, music));
}

}  // namespace
}  // namespace vantrel
