/*
 * Tests how a LanguagePack reads translated texts from one INI file per language in a Language
 * folder, and falls back to the built-in texts of StringTable when a file, entry or value is
 * missing. The fixture points the pack at a temporary folder. Each test writes files there,
 * switches language with SetLanguage, and checks Lookup, LoadLangString and the IniFile reader
 * directly. Later tests cover status texts shown again in another language through StatusWords,
 * menus translated by TranslateMenuTexts, FormatText placeholders, reading the language name while
 * another thread changes it, and picking a language on first start from the desktop locale.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "core/language/desktop_language.h"
#include "core/language/ini_file.h"
#include "core/language/language_pack.h"
#include "core/language/menu_resource.h"
#include "core/language/status_words.h"
#include "core/language/string_table.h"
#include "support/temp_dir.h"

namespace vantrel {
namespace {

using ::testing::ElementsAre;

class LanguagePackTest : public ::testing::Test {
protected:
    // Writes the body to Language/<name>.ini under the temporary folder, which is the file m_pack
    // reads for that language name.
    void WriteLanguage(const std::string& name, const std::string& body) {
        m_dir.Write("Language/" + name + ".ini", body);
    }

    test::TempDir m_dir;
    // Members are initialised in declaration order, so m_dir exists before its path is read here.
    // The folder string ends in a slash because the pack appends the file name straight to it, as
    // LanguageFile shows below.
    LanguagePack m_pack{m_dir.Str() + "/Language/"};
};

// A FIFO, a device or a folder in a language file's place, or a file far too large to be one,
// counts as no file: the built-in texts stay, and nothing waits for a writer that never comes.
TEST_F(LanguagePackTest, OnlyRegularFilesOfSensibleSizeAreRead) {
    std::filesystem::create_directories(m_dir.Path() / "Language");
    const auto file = m_dir.Path() / "Language" / "English.ini";
    // Clears whatever the previous maker left, because each maker needs the path free before it
    // can create its own kind of entry there.
    const auto place = [&](const std::function<void()>& make) {
        std::filesystem::remove_all(file);
        make();
    };
    // Opening the pipe for reading would block until a writer appears. The last maker writes valid
    // text and then grows the file to one byte past the size limit, so only its size can make the
    // reader skip it.
    const std::function<void()> makers[] = {
        [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
        [&] { std::filesystem::create_symlink("/dev/null", file); },
        [&] { std::filesystem::create_directory(file); },
        [&] {
            WriteLanguage("English", "[Vantrel]\n57344=Too big\n");
            std::filesystem::resize_file(file, IniFile::kMaxFileBytes + 1);
        },
    };
    // Each kind of entry is checked twice: the pack must still give its built-in title, and the
    // INI reader must give the caller's default.
    for (const auto& make : makers) {
        place(make);
        EXPECT_EQ(m_pack.LoadLangString(ids::kAppTitle), "Vantrel");
        EXPECT_EQ(IniFile::GetString(file.string(), "Vantrel", "57344", "none"), "none");
    }
}

TEST_F(LanguagePackTest, EntriesAreTrimmedUnquotedCutAndFoundWithoutRegardToCase) {
    // The section name is in lower case and lines end in CRLF or LF, so matching must ignore case
    // and drop the carriage return.
    WriteLanguage("English",
                  "; comment\n[vantrel]\r\n"
                  "15=\r\n"
                  "16 =   \"  Lied:  \"  \r\n"
                  "10='Dateien'\n"
                  "11=  padded value \t\n"
                  "12=" +
                      std::string(300, 'x') +
                      "\n"
                      "13=\"only one quote\n"
                      "[Other]\n3=from another section\n");
    // Key 16 is trimmed to the quoted value first, and then its matching quotes are removed, so
    // the spaces inside the quotes stay. Key 12's 300 x's are cut to 259. Key 13 has one quote and
    // no match, so the quote is kept.
    const struct {
        std::string key;
        std::string expected;
    } cases[] = {
        {"15", "default"},              // empty value keeps the caller's text
        {"99", "default"},              // missing
        {"16", "  Lied:  "},            // quoted, padded outside the quotes
        {"10", "Dateien"},              // single quotes
        {"11", "padded value"},         // padded
        {"12", std::string(259, 'x')},  // cut to 259 characters
        {"13", "\"only one quote"},     // unmatched quote stays
        {"3", "default"},               // other section
    };
    for (const auto& c : cases) EXPECT_EQ(m_pack.Lookup(c.key, "default"), c.expected) << c.key;
    // Asking for "VANTREL" still finds "[vantrel]", and GetString gives the same unquoted value
    // that Lookup gives.
    EXPECT_EQ(IniFile::GetString(m_pack.LanguageFile(), "VANTREL", "16", "d"), "  Lied:  ");
}

// Lookups between two checks of the file touch no file system, so an edit shows only once the
// check interval has passed; another language's file is read at once.
TEST_F(LanguagePackTest, AnEditedOrRemovedFileTakesEffectAfterTheCheckInterval) {
    // The pack reads the time from this lambda, so the test moves the clock by hand and never
    // sleeps.
    auto now = std::chrono::steady_clock::time_point{};
    LanguagePack pack(m_dir.Str() + "/Language/", "English", [&now] { return now; });
    WriteLanguage("English", "[Vantrel]\n3=Finde es\n");
    WriteLanguage("Francais", "[Vantrel]\n3=Trouve-le\n");
    EXPECT_EQ(pack.Lookup(3, "Find it !"), "Finde es");

    WriteLanguage("English", "[Vantrel]\n3=Finde es jetzt\n");
    // One millisecond short of the interval, the cached text must still come back, although the
    // file has changed.
    now += IniFileCache::kCheckInterval - std::chrono::milliseconds(1);
    EXPECT_EQ(pack.Lookup(3, "Find it !"), "Finde es");
    now += std::chrono::milliseconds(1);
    // A full interval since the last check makes the pack read the file again.
    EXPECT_EQ(pack.Lookup(3, "Find it !"), "Finde es jetzt");

    std::filesystem::remove(pack.LanguageFile());
    now += IniFileCache::kCheckInterval;
    // Once the file is removed and another interval has passed, the entry is gone and the caller's
    // default shows.
    EXPECT_EQ(pack.Lookup(3, "Find it !"), "Find it !");

    // A language switch reads the new file at once, without waiting for the interval.
    pack.SetLanguage("Francais");
    EXPECT_EQ(pack.Lookup(3, "Find it !"), "Trouve-le");
}

TEST_F(LanguagePackTest, MissingFileGivesTheDefaults) {
    m_pack.SetLanguage("Klingon");
    EXPECT_EQ(m_pack.Lookup(3, "Find it !"), "Find it !");
    EXPECT_EQ(m_pack.LoadLangString(61206), "No search keys avaliable !");
}

// Entry 60000 is in the file but gives an empty string, and 61227 falls back to its built-in text.
// Only IDs that have a built-in text are taken from the file.
TEST_F(LanguagePackTest, MessageTextsComeFromTheFileOnlyForKnownIds) {
    WriteLanguage("Deutsch", "[Vantrel]\n61206=Keine Suchbegriffe!\n60000=nie gezeigt\n");
    m_pack.SetLanguage("Deutsch");
    EXPECT_EQ(m_pack.LoadLangString(61206), "Keine Suchbegriffe!");
    EXPECT_EQ(m_pack.LoadLangString(61227), "No Item Selected.");
    EXPECT_EQ(m_pack.LoadLangString(60000), "");
    EXPECT_EQ(m_pack.LanguageFile(), m_dir.Str() + "/Language/Deutsch.ini");
}

// A row's status text is known by ID and argument in the language it was made in (or the
// built-in English) and shown again in another; other texts are no status word.
TEST_F(LanguagePackTest, StatusWordsAreShownAgainInAnotherLanguage) {
    WriteLanguage("Francais",
                  "[Vantrel]\n61204=Disponible\n104=Résolution du nom : %1\n"
                  "111=Erreur de connexion : %1\n");
    struct Case {
        const char* language;
        const char* text;
        int id;
        const char* argument;
        const char* french;
    };
    // Each row gives the language the text was made in, the text, the ID and argument Parse must
    // find, and the French result. IDs 61402 and 106 have no French entry, so their English text
    // returns. In the last row nothing follows "Error:", so the argument is empty.
    const Case cases[] = {
        {"English", "Avaliable", 61204, nullptr, "Disponible"},
        {"English", "Not Connected", 61402, nullptr, "Not Connected"},
        {"English", "Resolving name: host:80", 104, "host:80", "Résolution du nom : host:80"},
        {"Francais", "Résolution du nom : hôte", 104, "hôte", "Résolution du nom : hôte"},
        {"Francais", "Connecting to 127.0.0.1", 106, "127.0.0.1", "Connecting to 127.0.0.1"},
        {"English", "An error occurred connecting to the server, Error:", 111, "",
         "Erreur de connexion : "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Parse matches the text against the current language, so the language is set before
        // parsing and changed only afterwards.
        m_pack.SetLanguage(c.language);
        const auto status = StatusWords::Parse(m_pack, c.text);
        ASSERT_TRUE(status);
        EXPECT_EQ(status->Id(), c.id);
        EXPECT_EQ(status->Arguments(),
                  c.argument ? std::vector<std::string>{c.argument} : std::vector<std::string>{});
        // The parsed status keeps its ID and arguments, so it can be shown again in whatever
        // language the pack now holds.
        m_pack.SetLanguage("Francais");
        EXPECT_EQ(status->Text(m_pack), c.french);
    }
    // A near spelling, a bare placeholder and an empty text must all fail to parse.
    for (const char* text : {"", "Available", "Connected", "403 Forbidden", "%1"})
        EXPECT_FALSE(StatusWords::Parse(m_pack, text)) << text;
}

// The top-level menu keys are each title followed by a number, and language files use these keys
// for menu titles, as in &File340 below.
TEST(MenuKeysTest, TopLevelKeysOfTheMainMenu) {
    EXPECT_THAT(TopLevelMenuKeys(MainMenu128()),
                ElementsAre("&File340", "&Page271", "&Search482", "&Extra123", "&Help64"));
}

TEST_F(LanguagePackTest, MenuKeepsDropDownTextsButRestoresTitlesWhenAFileNamesNone) {
    WriteLanguage("Deutsch",
                  "[Vantrel]\n&File340=&Datei\n&Page271=&Seite\n57665=&Beenden\n"
                  "32772=Such&maschinen\n32800=Inhalt...\n");
    WriteLanguage("Leer", "[Vantrel]\n");
    // live is the menu as shown, and MainMenu128() is passed as the untranslated source on each
    // call.
    MenuTexts live = MainMenu128();
    m_pack.SetLanguage("Deutsch");
    TranslateMenuTexts(m_pack, MainMenu128(), live);
    EXPECT_EQ(live[0].title, "&Datei");
    EXPECT_EQ(live[1].title, "&Seite");
    // "&Search" has no entry in the file, so it keeps the English title.
    EXPECT_EQ(live[2].title, "&Search");
    EXPECT_EQ(live[0].items[0].text, "&Beenden");
    EXPECT_EQ(live[4].items[1].text, "");  // separator untouched

    // Leer has a section but no entries. Titles go back to the source's English, but item texts
    // translated earlier are kept.
    m_pack.SetLanguage("Leer");
    TranslateMenuTexts(m_pack, MainMenu128(), live);
    EXPECT_EQ(live[0].title, "&File");
    EXPECT_EQ(live[1].title, "&Page");
    EXPECT_EQ(live[0].items[0].text, "&Beenden");
    EXPECT_EQ(live[1].items[0].text, "Such&maschinen");
    EXPECT_EQ(live[4].items[0].text, "Inhalt...");
}

TEST(StringTableTest, BuiltInTextsAndPlaceholders) {
    EXPECT_EQ(StringTable::Get(57344), "Vantrel");
    EXPECT_EQ(StringTable::Get(61204), "Avaliable");
    EXPECT_EQ(StringTable::Get(61226), "Resumming an  item can not be handled.");
    EXPECT_FALSE(StringTable::Find(109));
    // Placeholders are filled in order. A placeholder with no argument becomes empty, and a
    // percent sign followed by no digit stays as it is.
    EXPECT_EQ(FormatText(StringTable::Get(120), {"2", "5"}), "2 min 5 sec");
    EXPECT_EQ(FormatText("%1 of %2 (%3)", {"a"}), "a of  ()");
    EXPECT_EQ(FormatText("100%", {}), "100%");
}

TEST(LanguageNameTest, ReadsWhileTheUiThreadChangesIt) {
    LanguagePack pack("/nonexistent/");
    // The jthread's destructor requests stop and joins when the test ends. Until then, every name
    // the reader sees must be one of the two names, whole.
    std::jthread reader([&](std::stop_token stop) {
        while (!stop.stop_requested()) {
            const std::string name = pack.Language();
            ASSERT_TRUE(name == "English" || name == "Arabic");
        }
    });
    for (int i = 0; i < 2000; ++i) pack.SetLanguage(i % 2 ? "English" : "Arabic");
}

// The first start takes the language file whose locale shares the desktop's language code.
TEST_F(LanguagePackTest, FirstStartPicksTheFileOfTheDesktopsLanguage) {
    // Each file's 61408 entry gives its locale. Only the language code before any underscore is
    // compared, without regard to case.
    WriteLanguage("English", "[Vantrel]\n61408=en_US\n");
    WriteLanguage("Francais", "[Vantrel]\n61408=fr_FR\n");
    WriteLanguage("Arabic", "[Vantrel]\n61408=ar\n");
    WriteLanguage("Nolocale", "[Vantrel]\n3=x\n");
    const std::string dir = m_dir.Str() + "/Language/";
    // A locale with no matching file, a C, POSIX or empty locale, or en_GB all give English. So
    // does a folder that does not exist.
    const std::pair<const char*, const char*> cases[] = {
        {"fr_FR.UTF-8", "Francais"}, {"fr_CA", "Francais"},
        {"ar_EG.UTF-8", "Arabic"},   {"AR", "Arabic"},
        {"de_DE.UTF-8", "English"},  {"C", "English"},
        {"POSIX", "English"},        {"", "English"},
        {"en_GB", "English"}};
    for (const auto& [locale, language] : cases)
        EXPECT_EQ(LanguageForLocale(dir, locale), language) << locale;
    EXPECT_EQ(LanguageForLocale("/nonexistent/", "fr_FR"), "English");
}

}  // namespace
}  // namespace vantrel
