/*
 * Checks how the search-site list is kept on disk and how edits to it are checked. A missing file
 * loads as the defaults with no note, and a saved list reloads equal to what was saved.
 * SearchSites edits refuse clashing names and sites that CheckSite rejects. A file that cannot be
 * read is moved to a ".bad" sibling during Load, and the note names that path. The next Save then
 * writes a fresh file, or refuses when the move failed. Each test works on a file under its own
 * temporary directory.
 */
#include "core/search/search_sites_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "core/language/language_pack.h"
#include "core/text/text_file.h"
#include "support/temp_dir.h"

namespace vantrel {
namespace {

// A site that Add accepts. Its non-ASCII UTF-8 name and a template with braces, brackets, "&" and
// "#" must survive the line-based format unchanged.
SearchSite UserSite() {
    SearchSite site;
    site.strName = "Caf\xC3\xA9 M\xC3\xBAsica";
    site.strHomePage = "https://music.example/";
    site.strQueryTemplate = "https://music.example/find?q={keywords}&kind={type}#x=[1]";
    site.strPageParam = "p";
    site.strFollowText = "/track/";
    return site;
}

class SearchSitesFileTest : public ::testing::Test {
protected:
    // The "vantrel" folder starts out absent, so the missing-file test sees no file at all, and
    // Write has to create it.
    std::filesystem::path File() const { return m_dir.Path() / "vantrel" / "search-sites.ini"; }
    void Write(const std::string& text) const {
        std::filesystem::create_directories(File().parent_path());
        // Binary mode keeps the bytes exact, including NULs, so later ReadTextFile comparisons
        // match what was written.
        std::ofstream(File(), std::ios::binary) << text;
    }

    test::TempDir m_dir;
    // Used only to turn Note's message into text.
    LanguagePack m_pack{m_dir.Str() + "/"};
};

TEST_F(SearchSitesFileTest, AMissingListIsTheDefaults) {
    SearchSitesFile file(File());
    EXPECT_EQ(file.Load(), SearchSites::Defaults());
    EXPECT_EQ(file.Note(m_pack), "");
}

TEST_F(SearchSitesFileTest, SavedListsLoadAsTheyWere) {
    SearchSites sites = SearchSites::Defaults();
    ASSERT_EQ(sites.Add(UserSite()), SearchSites::Change::Done);
    ASSERT_EQ(sites.SetEnabled("musicseek", false), SearchSites::Change::Done);
    ASSERT_EQ(sites.Remove("TuneLocker"), SearchSites::Change::Done);
    // A music library's kind and Jamendo's client id are kept.
    const size_t jamendo = *sites.IndexOf("Jamendo");
    SearchSite withId = sites.At(jamendo);
    withId.strClientId = "a1b2c3d4";
    withId.bEnabled = true;
    ASSERT_EQ(sites.Replace(jamendo, withId), SearchSites::Change::Done);
    // Format writes kind before name and then the enabled flag as "on=1".
    EXPECT_NE(SearchSitesFile::Format(sites).find("kind=jamendo\nname=Jamendo\non=1\n"),
              std::string::npos);
    EXPECT_NE(SearchSitesFile::Format(sites).find("clientid=a1b2c3d4\n"), std::string::npos);
    // An empty SearchSites must also come back empty rather than as the defaults, so a saved empty
    // list is not treated like a missing file.
    for (const SearchSites& list : {sites, SearchSites()}) {
        SearchSitesFile file(File());
        ASSERT_TRUE(file.Save(list));
        EXPECT_EQ(SearchSitesFile(File()).Load(), list);
    }
}

// "zoekmuziek" clashes with a default site. Replace refuses it at index 0 but accepts it at index
// 1, so the clash check skips the entry being replaced.
TEST_F(SearchSitesFileTest, ChangesRefuseBadSitesAndNames) {
    SearchSites sites = SearchSites::Defaults();
    SearchSite site = UserSite();
    site.strName = "zoekmuziek";
    EXPECT_EQ(sites.Add(site), SearchSites::Change::NameTaken);
    EXPECT_EQ(sites.Replace(0, site), SearchSites::Change::NameTaken);
    EXPECT_EQ(sites.Replace(1, site), SearchSites::Change::Done);
    EXPECT_EQ(sites.Remove("nosuch"), SearchSites::Change::NoSuchSite);
    EXPECT_EQ(sites.SetEnabled("nosuch", true), SearchSites::Change::NoSuchSite);

    // Each entry spoils one field of a valid site and names the problem CheckSite must report. Add
    // must then return Invalid, and the problem must have a message id.
    const struct {
        void (*spoil)(SearchSite&);
        SiteProblem problem;
    } cases[] = {
        {[](SearchSite& s) { s.strName.clear(); }, SiteProblem::EmptyName},
        {[](SearchSite& s) { s.strFollowText = "a\nb"; }, SiteProblem::BadText},
        {[](SearchSite& s) { s.strName = "a\tb"; }, SiteProblem::BadText},
        {[](SearchSite& s) { s.strQueryTemplate = "ftp://h/?q={artist}"; },
         SiteProblem::TemplateNotHttp},
        {[](SearchSite& s) { s.strQueryTemplate = "/find?q={artist}"; },
         SiteProblem::TemplateNotHttp},
        {[](SearchSite& s) { s.strQueryTemplate = "http://h/find?q=abc"; },
         SiteProblem::TemplateWithoutPlaceholder},
        {[](SearchSite& s) { s.strHomePage = "music.example"; }, SiteProblem::HomePageNotHttp},
        {[](SearchSite& s) { s.strPageParam.clear(); }, SiteProblem::EmptyPageParam},
    };
    for (const auto& c : cases) {
        SearchSite bad = UserSite();
        c.spoil(bad);
        EXPECT_EQ(CheckSite(bad), c.problem) << static_cast<int>(c.problem);
        EXPECT_EQ(sites.Add(bad), SearchSites::Change::Invalid);
        EXPECT_NE(SiteProblemTextId(c.problem), 0);
    }
}

// A list the program cannot read gives the defaults, is set aside rather than overwritten by the
// next save, and the user is told where it went.
TEST_F(SearchSitesFileTest, AMalformedListIsKeptAsideAndTheDefaultsUsed) {
    const std::string valid = SearchSitesFile::Format(SearchSites::Defaults());
    // Appending a site named like "musicseek" in other letter case makes the whole file
    // unreadable, so duplicate names are compared without case.
    const std::string duplicate =
        valid + "\n[site]\nname=MUSICSEEK\non=1\ntemplate=http://h/{song}\n";
    // Each text breaks the format in a single way. The last uses the length constructor so its
    // embedded NUL is kept.
    const std::string cases[] = {
        "name=outside a section\n",
        "[site]\nname=a\non=1\ntemplate=http://h/{song}\nweight=3\n",
        "[site]\nname=a\non=yes\ntemplate=http://h/{song}\n",
        "[site]\nkind=soundcloud\nname=a\non=1\nroot=http://h\n",
        "[site]\nkind=openverse\nname=a\non=1\nroot=api.openverse.org\n",
        "[site]\nname=a\non=1\ntemplate=http://h/nothing\n",
        "[site]\nno equals sign\n",
        duplicate,
        std::string("\0\xFF\xFE garbage", 11),
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        Write(text);
        SearchSitesFile file(File());
        EXPECT_EQ(file.Load(), SearchSites::Defaults());
        // The set-aside copy holds the exact bytes that failed, not a reformatted version.
        EXPECT_EQ(ReadTextFile(File().string() + ".bad"), text);
        EXPECT_NE(file.Note(m_pack).find(File().string() + ".bad"), std::string::npos);
        ASSERT_TRUE(file.Save(SearchSites::Defaults()));
        EXPECT_EQ(ReadTextFile(File()), valid);
    }
}

// A non-empty directory already sits at the ".bad" path, so the unreadable file cannot be moved
// there. Save must then return false and leave the original bytes alone, while Note still reports
// a problem.
TEST_F(SearchSitesFileTest, AListThatCannotBeSetAsideIsNeverOverwritten) {
    Write("[site]\nbroken\n");
    std::filesystem::create_directories(File().string() + ".bad/full");
    SearchSitesFile file(File());
    EXPECT_EQ(file.Load(), SearchSites::Defaults());
    EXPECT_FALSE(file.Save(SearchSites::Defaults()));
    EXPECT_EQ(ReadTextFile(File()), "[site]\nbroken\n");
    EXPECT_FALSE(file.Note(m_pack).empty());
}

}  // namespace
}  // namespace vantrel
