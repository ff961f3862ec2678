/*
 * Tests ResultRows, the list of files a search finds. Add takes a link or a FoundFile, keeps only
 * those naming an .mp3 file, and returns the TransferRequest its probe reports with. SetStatus,
 * SetSize, SetSong and SetFound find their row through that request and change nothing when it
 * belongs to no current row, including one from before Clear. A row counts as available once, when
 * its status first equals the language pack's available text. Copies groups rows it judges to hold
 * the same song, and TakeCopiesChanged hands over the rows whose grouping changed since the last
 * call.
 */
#include "core/search/result_rows.h"

#include <gtest/gtest.h>

#include "core/language/language_pack.h"
#include "support/temp_dir.h"

namespace vantrel {
namespace {

class ResultRowsTest : public ::testing::Test {
protected:
    // This helper fails the test when a link is refused, and returns an empty request then so the
    // test can go on.
    TransferRequest Add(const std::string& link) {
        auto request = m_rows.Add(link);
        EXPECT_TRUE(request) << link;
        return request.value_or(TransferRequest{});
    }
    const ResultRows::Row& Row(size_t index) const { return m_rows.Rows().at(index); }

    test::TempDir m_dir;
    // The Language folder is empty, so the pack gives its built-in texts.
    LanguagePack m_texts{m_dir.Str() + "/Language/"};
    ResultRows m_rows{m_texts};
};

TEST_F(ResultRowsTest, ListsMp3LinksInOrderAndHandsTheirProbesTheRow) {
    Add("http://h/a.mp3");
    // A path going on past the .mp3 name is refused, and so is an empty link.
    EXPECT_FALSE(m_rows.Add("http://h/a.mp3/info"));
    EXPECT_FALSE(m_rows.Add(""));
    // The .mp3 name can come from the end of the query rather than the path.
    const TransferRequest second = Add("http://h/get.asp?f=b.mp3");

    // nListItem is the row's index, here 1 for the second row.
    EXPECT_EQ(second.nListItem, 1);
    EXPECT_EQ(second.strUrl, "http://h/get.asp?f=b.mp3");
    EXPECT_EQ(second.strFileName, "b.mp3");
    ASSERT_EQ(m_rows.Rows().size(), 2u);
    // A new row starts as "Not Connected" with size "0".
    EXPECT_EQ(Row(1).strStatus, "Not Connected");
    EXPECT_EQ(Row(1).strFileName, "b.mp3");
    EXPECT_EQ(Row(1).strSize, "0");
    EXPECT_EQ(Row(1).strUrl, "http://h/get.asp?f=b.mp3");

    // Listed under the name people read; the address keeps its escapes.
    const TransferRequest third = Add("http://h/My%20Song%2F1.mp3");
    // %20 is decoded to a space, but %2F stays encoded, so the name gains no /.
    EXPECT_EQ(third.strFileName, "My Song%2F1.mp3");
    EXPECT_EQ(Row(2).strFileName, "My Song%2F1.mp3");
    EXPECT_EQ(Row(2).strUrl, "http://h/My%20Song%2F1.mp3");
}

// A file whose address names none is listed under the site's name for it, made safe, which its
// download is saved under; without a usable name it is dropped as any such link is.
TEST_F(ResultRowsTest, AFileIsListedUnderTheNameItsSiteGaveWhenItsAddressNamesNone) {
    // This address ends in no .mp3 name, so only the site's name can name the file.
    const std::string track = "https://h/download/track/168/mp32/";
    // The / becomes _ and .mp3 is appended.
    const auto named = m_rows.Add(FoundFile{.strUrl = track, .strFileName = "A/B - Song"});
    ASSERT_TRUE(named);
    EXPECT_EQ(named->strFileName, "A_B - Song.mp3");
    EXPECT_EQ(Row(0).strFileName, "A_B - Song.mp3");
    EXPECT_EQ(Row(0).strSiteFileName, "A_B - Song.mp3");
    EXPECT_EQ(Row(0).strUrl, track);

    // Without a name, or with one that cannot be made safe such as "..", the link is refused.
    EXPECT_FALSE(m_rows.Add(FoundFile{.strUrl = track}));
    EXPECT_FALSE(m_rows.Add(FoundFile{.strUrl = track, .strFileName = ".."}));
    // An address that names its file keeps that name for its download.
    ASSERT_TRUE(m_rows.Add(FoundFile{.strUrl = "http://h/x.mp3", .strFileName = "x.mp3"}));
    // When the address names its file, no site file name is recorded.
    EXPECT_EQ(Row(1).strSiteFileName, "");
}

TEST_F(ResultRowsTest, ARowCountsAsAvailableOnceWhateverItsProbeReports) {
    const TransferRequest a = Add("http://h/a.mp3");
    const TransferRequest b = Add("http://h/b.mp3");

    // SetStatus returns true only when a row first becomes available, and any other text returns
    // false.
    EXPECT_FALSE(m_rows.SetStatus(a, "Connecting to 127.0.0.1"));
    // A size past 32 bits stays whole, both in nSize and in strSize.
    m_rows.SetSize(a, 5'368'709'120);  // over 4 GiB
    EXPECT_TRUE(m_rows.SetStatus(a, "Avaliable"));
    // Reporting available again neither returns true nor counts the row twice.
    EXPECT_FALSE(m_rows.SetStatus(a, "Avaliable"));
    EXPECT_FALSE(m_rows.SetStatus(b, "HTTP 404"));

    EXPECT_EQ(m_rows.AvailableFiles(), 1);
    EXPECT_EQ(Row(0).strStatus, "Avaliable");
    EXPECT_EQ(Row(0).strSize, "5368709120");
    EXPECT_EQ(Row(0).nSize, 5'368'709'120);
    EXPECT_EQ(Row(1).strStatus, "HTTP 404");
    EXPECT_EQ(Row(1).strSize, "0");
    EXPECT_EQ(Row(1).nSize, 0);
}

TEST_F(ResultRowsTest, TheAvailableTextIsTheLanguagesOwn) {
    // The language file supplies its own available text.
    m_dir.Write("Language/Deutsch.ini", "[Vantrel]\n61204=Verfuegbar\n");
    m_texts.SetLanguage("Deutsch");
    const TransferRequest a = Add("http://h/a.mp3");

    // Once the language is switched, the built-in text no longer counts as available.
    EXPECT_FALSE(m_rows.SetStatus(a, "Avaliable"));
    EXPECT_TRUE(m_rows.SetStatus(a, "Verfuegbar"));
    EXPECT_EQ(m_rows.AvailableFiles(), 1);
}

TEST_F(ResultRowsTest, ARowKeepsTheSongItsProbeRead) {
    Add("http://h/a.mp3");
    const TransferRequest second = Add("http://h/b.mp3");
    SongInfo song;
    song.strTitle = "Title";
    song.lengthSeconds = 187.0;
    song.bitrateKbps = 128;
    // SetSong stores the song on that row only.
    m_rows.SetSong(second, song);
    EXPECT_EQ(Row(1).song, song);
    EXPECT_EQ(Row(0).song, SongInfo{});
}

TEST_F(ResultRowsTest, ReportsForNoRowOfTheListChangeNothing) {
    const TransferRequest earlier = Add("http://h/old.mp3");
    // Clear empties the list and resets the available count.
    m_rows.Clear();
    EXPECT_EQ(m_rows.AvailableFiles(), 0);
    Add("http://h/new.mp3");
    // Three stale requests: one from before Clear, one past the single row, and one with a
    // negative index.
    TransferRequest beyond = earlier;
    beyond.nListItem = 1;
    TransferRequest negative = earlier;
    negative.nListItem = -1;

    SongInfo song;
    song.strTitle = "Late";
    for (const TransferRequest& stale : {earlier, beyond, negative}) {
        EXPECT_FALSE(m_rows.SetStatus(stale, "Avaliable"));
        m_rows.SetSize(stale, 42);
        m_rows.SetSong(stale, song);
    }
    ASSERT_EQ(m_rows.Rows().size(), 1u);
    EXPECT_EQ(Row(0).strStatus, "Not Connected");
    EXPECT_EQ(Row(0).strSize, "0");
    EXPECT_EQ(Row(0).song, SongInfo{});
    EXPECT_EQ(m_rows.AvailableFiles(), 0);
}

TEST_F(ResultRowsTest, CopiesFollowWhatTheSiteAndTheProbesTell) {
    FoundFile told;
    told.strUrl = "http://a/money.mp3";
    told.song.strArtist = "Pink Floyd";
    told.song.strTitle = "Money";
    told.song.lengthSeconds = 382.0;
    told.size = 1000;
    const TransferRequest a = Add(told.strUrl);
    // SetFound stores what the site told about the row.
    EXPECT_TRUE(m_rows.SetFound(a, told));
    const TransferRequest b = Add("http://b/track01.mp3");
    // Row b has no song yet, so only row 0 has changed.
    EXPECT_EQ(m_rows.TakeCopiesChanged(), (std::vector<size_t>{0}));

    SongInfo read;
    read.strArtist = "PINK FLOYD";
    read.strTitle = "Money.";
    read.lengthSeconds = 383.0;
    read.bitrateKbps = 320;
    // The artist differs only in case, the title by a trailing dot, and the length by a second,
    // yet the two rows count as copies.
    m_rows.SetSong(b, read);
    EXPECT_EQ(m_rows.Copies().Count(0), 2u);
    // Best points at row 1, the row a probe read.
    EXPECT_EQ(m_rows.Copies().Best(0), 1u);
    EXPECT_EQ(m_rows.TakeCopiesChanged(), (std::vector<size_t>{0, 1}));
    // TakeCopiesChanged empties its list, so a second call gives nothing.
    EXPECT_TRUE(m_rows.TakeCopiesChanged().empty());

    m_rows.Clear();
    // After Clear, Count(0) is 1, and nothing is pending.
    EXPECT_EQ(m_rows.Copies().Count(0), 1u);
    EXPECT_TRUE(m_rows.TakeCopiesChanged().empty());
}

TEST_F(ResultRowsTest, TheLicenceIsTheToldNameElseTheOneItsAddressGives) {
    ResultRows::Row row;
    // A row with neither a licence name nor a licence address has no licence.
    EXPECT_EQ(ResultRows::LicenceOf(row), "");
    row.song.strLicenceUrl = "https://creativecommons.org/licenses/by-sa/4.0/";
    EXPECT_EQ(ResultRows::LicenceOf(row), "CC BY-SA 4.0");
    row.song.strLicence = "CC BY 3.0";
    // A licence name the site gave wins over the one its address gives.
    EXPECT_EQ(ResultRows::LicenceOf(row), "CC BY 3.0");
    row.song.strLicence.clear();
    row.song.strLicenceUrl = "https://example.org/my-licence";
    // An address that names no known licence gives no name.
    EXPECT_EQ(ResultRows::LicenceOf(row), "");
}

}  // namespace
}  // namespace vantrel
