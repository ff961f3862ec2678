/*
 * Tests the saved list of downloads. Each download is one tab-separated line between a versioned
 * header and an end line that carries the count. A saved list loads back equal to what was
 * written. A damaged file loads empty and is moved aside under a ".bad" name, and the default
 * location follows XDG_STATE_HOME. The last test hands lists to KeptDownloadsWriter, which writes
 * them out when flushed or destroyed and fills bytes, etag and last-modified from each part file
 * and its saved validators.
 */
#include "core/transfer/kept_downloads.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/transfer/kept_downloads_writer.h"
#include "core/transfer/part_validators.h"
#include "support/temp_dir.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

// These entries put a percent escape, a tab in a file name, a quoted etag, and an error text
// holding a newline and a percent sign through the format. The round trip then shows that such
// characters survive the tab-and-line layout.
const std::vector<KeptDownload> kList = {
    {"http://a.example/x%20y.mp3", "x y.mp3", "/music/", "/music/.x y.mp3.0123.part", 400000,
     "\"v1\"", "Sun, 06 Nov 1994 08:49:37 GMT", false, "", 5242880},
    {"http://b.example/t.mp3", "t\tab.mp3", "/music/", "/music/.t.part", 0, "", "", true,
     "An error occurred\nwith 100% certainty"},
};

// A list written before sizes were kept still loads; its downloads' sizes are not known.
TEST(KeptDownloadsTest, ListWithoutSizesLoadsWithUnknownSizes) {
    std::vector<KeptDownload> read;
    // The header carries version 1, and "end 1" must match the single download line. The line ends
    // after the error field, with no size field.
    ASSERT_TRUE(KeptDownloads::Parse(
        "vantrel downloads 1\nhttp://a.example/x.mp3\tx.mp3\t/m/\t/m/.x.part\t10\t\t\tpaused\t\n"
        "end 1\n",
        read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].bytes, 10);
    // A size of -1 is how an unknown size is read back.
    EXPECT_EQ(read[0].size, -1);
    // A size field that is not a number makes the whole parse fail instead of being read as
    // unknown.
    EXPECT_FALSE(KeptDownloads::Parse(
        "vantrel downloads "
        "1\nhttp://a.example/x.mp3\tx.mp3\t/m/\t/m/.x.part\t10\t\t\tpaused\t\tbig\n"
        "end 1\n",
        read));
}

TEST(KeptDownloadsTest, ListComesBackAsWritten) {
    test::TempDir dir;
    // The "state" folder does not exist yet, so Save has to create it.
    const KeptDownloads kept(dir.Path() / "state" / "downloads");
    EXPECT_TRUE(kept.Load().empty());  // none yet
    ASSERT_TRUE(kept.Save(kList));
    EXPECT_EQ(kept.Load(), kList);
    ASSERT_TRUE(kept.Save({}));
    EXPECT_TRUE(kept.Load().empty());
    // A list that loads cleanly is never moved aside.
    EXPECT_FALSE(fs::exists(dir.Path() / "state" / "downloads.bad"));
}

// A list cut short anywhere, or spoilt, starts empty and is kept aside for a look.
TEST(KeptDownloadsTest, DamagedListStartsEmptyAndIsKeptAside) {
    const std::string whole = KeptDownloads::Format(kList);
    // The first newline at or after offset 30 lies past the 20-character header, so the second
    // case keeps the header and the first download line only. Every case must be rejected as a
    // whole.
    const std::string damaged[] = {
        whole.substr(0, whole.size() - 3),          // last line cut
        whole.substr(0, whole.find('\n', 30) + 1),  // only the first download
        whole + "more\n",
        "vantrel downloads 9\nend 0\n",
        "\x01\x02garbage",
    };
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        test::TempDir dir;
        const fs::path file = dir.Path() / "downloads";
        std::ofstream(file, std::ios::binary) << text;
        const KeptDownloads kept(file);
        EXPECT_TRUE(kept.Load().empty());
        // The damaged file is moved rather than left in place, and its ".bad" copy holds exactly
        // the bytes written.
        EXPECT_FALSE(fs::exists(file));
        std::ifstream bad(file.string() + ".bad", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(bad), {}), text);
    }
}

TEST(KeptDownloadsTest, DefaultFileFollowsXdgStateHome) {
    // The variable is saved and restored so the other tests see the environment unchanged.
    const char* saved = std::getenv("XDG_STATE_HOME");
    const std::string before = saved ? saved : "";
    ::setenv("XDG_STATE_HOME", "/tmp/state-here", 1);
    EXPECT_EQ(KeptDownloads::DefaultFile(), fs::path("/tmp/state-here/vantrel/downloads"));
    ::setenv("XDG_STATE_HOME", "relative", 1);
    EXPECT_TRUE(KeptDownloads::DefaultFile().string().ends_with("/.local/state/vantrel/downloads"));
    if (saved) {
        ::setenv("XDG_STATE_HOME", before.c_str(), 1);
    } else {
        ::unsetenv("XDG_STATE_HOME");
    }
}

// Lists handed over in a burst end with the last one on the disk, whether the writer is flushed
// or destroyed with the list still pending; the writer reads each part file's figures itself.
TEST(KeptDownloadsTest, WriterLeavesTheLastListHandedOver) {
    test::TempDir dir;
    const KeptDownloads kept(dir.Path() / "state" / "downloads");
    // Bytes and validators are blanked so that the expected values can only come from the writer
    // reading the part files.
    std::vector<KeptDownload> handed = kList;
    for (KeptDownload& download : handed) {
        download.partPath = (dir.Path() / fs::path(download.partPath).filename()).string();
        download.bytes = 0;
        download.etag = download.lastModified = "";
    }
    // Only the first download gets a 400000-byte part file with saved validators. The second has
    // neither, so it stays at 0 bytes with empty validators, as in kList.
    std::ofstream(handed[0].partPath) << std::string(400000, 'x');
    ASSERT_TRUE((PartValidators{kList[0].url, kList[0].etag, kList[0].lastModified, 400000})
                    .Save(handed[0].partPath));
    std::vector<KeptDownload> expected = kList;
    for (size_t i = 0; i < expected.size(); ++i) expected[i].partPath = handed[i].partPath;
    {
        KeptDownloadsWriter writer(kept);
        // A burst of fifty single-entry lists must not outlive the full list handed over after it.
        for (size_t i = 0; i < 50; ++i) writer.Save({handed[i % 2]});
        writer.Save(handed);
        writer.Flush();
        EXPECT_EQ(kept.Load(), expected);
        // This list is still pending when the writer goes out of scope, so its destruction must
        // write it.
        writer.Save({handed[1]});
    }
    EXPECT_EQ(kept.Load(), std::vector<KeptDownload>{expected[1]});
}

}  // namespace
}  // namespace vantrel
