/*
 * Tests the search-box history kept in a profile section. Entries are stored as the prefix
 * followed by their index, with the most recent at 0, and the current text is stored under the
 * bare prefix. The fixture builds a profile on a registry in a temporary folder. Fresh replaces
 * the box and loads the section, and Search mimics a search by setting the text and saving with
 * true, which adds the trimmed text to the front before storing. The cases cover duplicates that
 * differ only in case, the ten-entry limit, shrinking, zero or negative lengths, blank text,
 * clearing and start-up.
 */
#include "core/search/keyword_history.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace vantrel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::string_view kSection = "Artist Key Word";
constexpr std::string_view kPrefix = "VantrelHistory_Artist";

class KeywordHistoryTest : public ::testing::Test {
protected:
    // Replacing the box drops any earlier in-memory state, while the profile, and with it every
    // stored key, carries on.
    KeywordHistory& Fresh() {
        m_box = std::make_unique<KeywordHistory>(m_profile);
        m_box->LoadHistory(kSection, kPrefix);
        return *m_box;
    }
    // "<missing>" marks a key that is absent, so it is told apart from a stored empty string.
    std::string Stored(const std::string& key) {
        return m_profile.GetProfileString(kSection, key, "<missing>");
    }
    void Search(const std::string& typed) {
        m_box->SetCurrentText(typed);
        m_box->SaveHistory(true);
    }

    test::TempDir m_dir;
    // Members are built in declaration order, so the temporary folder exists before the registry
    // and the registry before the profile that uses it.
    RegistryStore m_registry{m_dir.Path()};
    Profile m_profile{m_registry};
    std::unique_ptr<KeywordHistory> m_box;
};

TEST_F(KeywordHistoryTest, NewSpellingReplacesAnOlderEntryOfAnotherCase) {
    Fresh();
    Search("abba");
    Search("queen");
    // The older "abba" is removed rather than kept beside the new spelling. The list stays at two,
    // and no third key is stored.
    Search("Abba");
    EXPECT_THAT(m_box->Entries(), ElementsAre("Abba", "queen"));
    EXPECT_EQ(Stored("VantrelHistory_Artist0"), "Abba");
    EXPECT_EQ(Stored("VantrelHistory_Artist2"), "<missing>");
}

TEST_F(KeywordHistoryTest, ElevenSearchesKeepTheTenMostRecent) {
    Fresh();
    for (int i = 0; i < 11; ++i) Search("artist " + std::to_string(i));
    ASSERT_EQ(m_box->Entries().size(), 10u);
    EXPECT_EQ(m_box->Entries().front(), "artist 10");
    // Searches 0 to 10 leave "artist 10" at index 0 and "artist 1" at index 9, so "artist 0" is
    // gone.
    EXPECT_EQ(Stored("VantrelHistory_Artist9"), "artist 1");
    EXPECT_EQ(Stored("VantrelHistory_Artist10"), "<missing>");
}

TEST_F(KeywordHistoryTest, ShorterLengthDeletesStoredEntriesAtTheNextSave) {
    Fresh();
    for (int i = 0; i < 10; ++i) Search("a" + std::to_string(i));
    // Shrinking trims the box at once, but stored keys stay until the next save.
    m_box->SetMaxHistoryItems(5);
    EXPECT_EQ(m_box->Entries().size(), 5u);
    EXPECT_EQ(Stored("VantrelHistory_Artist9"), "a0");  // untouched until the next save
    Search("new");
    // After "new", the box holds new, a9, a8, a7, a6, so index 4 is "a6", and keys 5 to 9 are
    // deleted.
    EXPECT_EQ(Stored("VantrelHistory_Artist4"), "a6");
    EXPECT_EQ(Stored("VantrelHistory_Artist5"), "<missing>");
    EXPECT_EQ(Stored("VantrelHistory_Artist9"), "<missing>");
}

TEST_F(KeywordHistoryTest, LengthZeroKeepsNothingButStillStoresTheCurrentText) {
    Fresh();
    Search("one");
    m_box->SetMaxHistoryItems(0);
    // With length zero, the trimmed text is still stored as current under the bare prefix.
    Search("  two ");
    EXPECT_THAT(m_box->Entries(), IsEmpty());
    EXPECT_EQ(Stored("VantrelHistory_Artist0"), "<missing>");
    EXPECT_EQ(Stored("VantrelHistory_Artist"), "two");
}

TEST_F(KeywordHistoryTest, NegativeLengthTrimsNothing) {
    Fresh();
    // A negative length lets the box grow without bound, yet saving stores no entries.
    m_box->SetMaxHistoryItems(-3);
    for (int i = 0; i < 12; ++i) m_box->AddToHistory("k" + std::to_string(i));
    EXPECT_EQ(m_box->Entries().size(), 12u);
    m_box->SaveHistory(false);  // stores no entries: the length allows none
    EXPECT_EQ(Stored("VantrelHistory_Artist0"), "<missing>");
}

TEST_F(KeywordHistoryTest, BlankTypedTextAddsNothingButIsStoredAsCurrent) {
    Fresh();
    Search("  x  ");
    EXPECT_THAT(m_box->Entries(), ElementsAre("x"));
    EXPECT_EQ(m_box->CurrentText(), "x");
    // An empty search adds nothing and leaves earlier entries stored, but the current text is
    // stored as empty.
    Search("");
    EXPECT_THAT(m_box->Entries(), ElementsAre("x"));
    EXPECT_EQ(Stored("VantrelHistory_Artist0"), "x");
    EXPECT_EQ(Stored("VantrelHistory_Artist"), "");
}

TEST_F(KeywordHistoryTest, ClearEmptiesTheBoxAndTheStore) {
    Fresh();
    Search("a");
    Search("b");
    // Every indexed key and the bare-prefix key are removed from the store along with the box
    // contents.
    m_box->ClearHistory(true);
    EXPECT_THAT(m_box->Entries(), IsEmpty());
    EXPECT_EQ(m_box->CurrentText(), "");
    for (const char* key :
         {"VantrelHistory_Artist0", "VantrelHistory_Artist1", "VantrelHistory_Artist"})
        EXPECT_EQ(Stored(key), "<missing>") << key;
}

TEST_F(KeywordHistoryTest, StartUpRestoresTheListAndSelectsTheCurrentText) {
    m_profile.WriteProfileString(kSection, "VantrelHistory_Artist0", "b");
    m_profile.WriteProfileString(kSection, "VantrelHistory_Artist1", "a");
    m_profile.WriteProfileString(kSection, "VantrelHistory_Artist", "B");
    KeywordHistory box(m_profile);
    // The stored current text comes back as written, while the box selects index 0 and shows that
    // entry's own spelling.
    EXPECT_EQ(box.LoadHistory(kSection, kPrefix), "B");
    EXPECT_THAT(box.Entries(), ElementsAre("b", "a"));
    EXPECT_EQ(box.Selected(), 0);
    EXPECT_EQ(box.CurrentText(), "b");
}

TEST_F(KeywordHistoryTest, BoxWithoutSectionOnlyAppends) {
    KeywordHistory box(m_profile);
    // With an empty section nothing is loaded, and AddToHistory appends without trimming or
    // removing duplicates, returning each new index.
    EXPECT_EQ(box.LoadHistory("", kPrefix), "");
    EXPECT_EQ(box.AddToHistory(" a "), 0);
    EXPECT_EQ(box.AddToHistory(" a "), 1);
    EXPECT_THAT(box.Entries(), ElementsAre(" a ", " a "));
}

}  // namespace
}  // namespace vantrel
