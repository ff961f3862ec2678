#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "core/settings/reg_file.h"
#include "core/settings/registry_store.h"
#include "core/settings/settings_store.h"
#include "core/text/text_file.h"
#include "support/temp_dir.h"

namespace vantrel {
namespace {

using ::testing::ElementsAre;
using ::testing::Pair;

constexpr std::string_view kKey = "Software\\Vantrel";

class SettingsTest : public ::testing::Test {
protected:
    Settings Load() {
        Settings settings = Settings::Defaults(m_folder);
        SettingsStore(m_registry).LoadSettings(settings);
        return settings;
    }
    void Store(std::string_view name, std::string_view text) {
        ASSERT_TRUE(m_registry.CreateKey(Hive::LocalMachine, kKey));
        ASSERT_TRUE(m_registry.SetValue(Hive::LocalMachine, kKey, name, text));
    }
    std::vector<std::pair<std::string, std::string>> StoredValues() {
        const auto text = ReadTextFile(m_registry.HiveFile(Hive::LocalMachine));
        const auto hive = RegFile::Parse(text.value_or(""), "HKEY_LOCAL_MACHINE");
        for (const auto& key : hive.value().Keys())
            if (key.path == kKey) return key.values;
        return {};
    }

    test::TempDir m_dir;
    ProgramFolder m_folder{m_dir.Str() + "/program"};
    RegistryStore m_registry{m_dir.Path() / "config"};
};

TEST_F(SettingsTest, FirstRunGivesDefaultsAndFirstSaveWritesExactlySevenValues) {
    Settings settings = Load();
    EXPECT_TRUE(settings.m_bPlaySound);
    EXPECT_EQ(settings.m_strMusicDir, m_dir.Str() + "/program/Music/");
    EXPECT_EQ(settings.m_nMaxHistoryItems, 10);
    EXPECT_EQ(settings.m_strLanguage, "English");
    EXPECT_EQ(settings.m_nMaxDownloads, 4);
    EXPECT_EQ(settings.m_nSpeedLimit, 0);

    SettingsStore(m_registry).SaveSettings(settings);
    EXPECT_THAT(StoredValues(),
                ElementsAre(Pair("PlaySound", "1"), Pair("Auther", "KWO"),
                            Pair("MusicDir", settings.m_strMusicDir),
                            Pair("nMaxHistoryItems", "10"), Pair("Language", "English"),
                            Pair("MaxDownloads", "4"), Pair("SpeedLimit", "0")));
    const auto text = ReadTextFile(m_registry.HiveFile(Hive::LocalMachine)).value_or("");
    EXPECT_NE(text.find("\"MaxDownloads\"=dword:00000004\n\"SpeedLimit\"=dword:00000000\n"),
              std::string::npos)
        << text;
}

TEST_F(SettingsTest, PlaySoundIsOnOnlyWhenTheFirstCharacterIsOne) {
    const std::pair<std::string_view, bool> cases[] = {
        {"1", true}, {"1x", true}, {"0", false}, {"", false}, {"x", false}};
    for (const auto& [text, on] : cases) {
        Store("PlaySound", text);
        EXPECT_EQ(Load().m_bPlaySound, on) << '"' << text << '"';
    }
}

TEST_F(SettingsTest, HistoryLengthIsReadLikeAtoi) {
    const std::pair<std::string_view, int32_t> cases[] = {
        {" 12", 12}, {"-3", -3}, {"7abc", 7}, {"abc", 0}, {"99999999999", 2147483647}};
    for (const auto& [text, value] : cases) {
        Store("nMaxHistoryItems", text);
        EXPECT_EQ(Load().m_nMaxHistoryItems, value) << '"' << text << '"';
    }
}

// The download limits are read like the history length and kept within their ranges.
TEST_F(SettingsTest, DownloadLimitsAreKeptWithinTheirRanges) {
    struct Case {
        std::string_view text;
        int32_t downloads;
        int32_t speed;
    };
    const Case cases[] = {{"7", 7, 7},    {"0", 1, 0},   {"-5", 1, 0},
                          {"21", 20, 21}, {"abc", 1, 0}, {"99999999999", 20, 1048576}};
    for (const auto& [text, downloads, speed] : cases) {
        Store("MaxDownloads", text);
        Store("SpeedLimit", text);
        EXPECT_EQ(Load().m_nMaxDownloads, downloads) << '"' << text << '"';
        EXPECT_EQ(Load().m_nSpeedLimit, speed) << '"' << text << '"';
    }
}

TEST_F(SettingsTest, SaveDropsHandAddedValuesAndRewritesAuther) {
    Store("Auther", "someone else");
    Store("Extra", "added by hand");
    Store("Language", "Deutsch");
    Settings settings = Load();
    EXPECT_EQ(settings.m_strLanguage, "Deutsch");
    SettingsStore(m_registry).SaveSettings(settings);
    EXPECT_FALSE(m_registry.QueryValue(Hive::LocalMachine, kKey, "Extra"));
    EXPECT_EQ(m_registry.QueryValue(Hive::LocalMachine, kKey, "Auther"), "KWO");
    EXPECT_EQ(m_registry.QueryValue(Hive::LocalMachine, kKey, "Language"), "Deutsch");
}

TEST_F(SettingsTest, LongAndUnusualTextsSurviveASaveExactly) {
    Settings settings = Load();
    settings.m_strMusicDir = "/music/" + std::string(500, 'm') + "/\"quoted\" \\ back\\slash/";
    settings.m_strLanguage =
        "Fran\xC3\xA7"
        "ais";
    SettingsStore(m_registry).SaveSettings(settings);
    const Settings loaded = Load();
    EXPECT_EQ(loaded.m_strMusicDir, settings.m_strMusicDir);
    EXPECT_EQ(loaded.m_strLanguage, settings.m_strLanguage);
}

TEST_F(SettingsTest, UnreadableHiveFileGivesDefaultsAndIsReplacedAtTheNextSave) {
    Settings custom = Load();
    custom.m_bPlaySound = false;
    SettingsStore(m_registry).SaveSettings(custom);
    const auto file = m_registry.HiveFile(Hive::LocalMachine);
    const std::string good = ReadTextFile(file).value();
    const std::string broken[] = {good.substr(0, good.size() - 5),
                                  std::string("\0\xff\x01garbage", 10), ""};
    for (const auto& content : broken) {
        ASSERT_TRUE(WriteTextFileAtomically(file, content));
        EXPECT_TRUE(Load().m_bPlaySound);
    }
    SettingsStore(m_registry).SaveSettings(custom);
    EXPECT_FALSE(Load().m_bPlaySound);
    EXPECT_EQ(ReadTextFile(file.string() + ".bad"), "");  // the last broken file, kept aside
}

// Anything but a regular file in the hive file's place counts as no file: the defaults load
// without waiting on it, and the next save puts a real hive file there without keeping the
// thing aside.
TEST_F(SettingsTest, OnlyARegularHiveFileIsRead) {
    const auto file = m_registry.HiveFile(Hive::LocalMachine);
    std::filesystem::create_directories(file.parent_path());
    Settings custom = Load();
    custom.m_bPlaySound = false;
    const std::function<void()> makers[] = {
        [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0); },
        [&] { std::filesystem::create_symlink("/dev/null", file); },
    };
    for (const auto& make : makers) {
        std::filesystem::remove(file);
        make();
        EXPECT_TRUE(Load().m_bPlaySound);
        SettingsStore(m_registry).SaveSettings(custom);
        EXPECT_FALSE(Load().m_bPlaySound);
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".bad"));
    }
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    EXPECT_TRUE(Load().m_bPlaySound);
}

// A hive over the size cap is refused unread, like a broken one: defaults now, and the file kept
// aside at the next save.
TEST_F(SettingsTest, AHiveOverTheSizeCapCountsAsUnreadable) {
    Settings custom = Load();
    custom.m_bPlaySound = false;
    SettingsStore(m_registry).SaveSettings(custom);
    const auto file = m_registry.HiveFile(Hive::LocalMachine);
    std::filesystem::resize_file(file, RegistryStore::kMaxHiveBytes + 1);
    EXPECT_TRUE(Load().m_bPlaySound);
    SettingsStore(m_registry).SaveSettings(custom);
    EXPECT_FALSE(Load().m_bPlaySound);
    EXPECT_EQ(std::filesystem::file_size(file.string() + ".bad"), RegistryStore::kMaxHiveBytes + 1);
}

// Reading stays linear in the number of values: one key of many values and many keys of one
// value each come back exactly, in their order. (The time itself is measured by the benchmark.)
TEST(RegFileTest, LargeHivesComeBackWhole) {
    RegistryHive hive;
    hive.CreateKey("Software\\Big");
    for (int i = 0; i < 20'000; ++i) {
        hive.SetValue("Software\\Big", "v" + std::to_string(i), std::to_string(i));
        hive.CreateKey("Software\\K" + std::to_string(i));
        hive.SetValue("Software\\k" + std::to_string(i), "V", "x");
    }
    const auto parsed =
        RegFile::Parse(RegFile::Format(hive, "HKEY_LOCAL_MACHINE"), "HKEY_LOCAL_MACHINE");
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->Keys().size(), hive.Keys().size());
    EXPECT_EQ(parsed->Keys()[1].values, hive.Keys()[1].values);
    EXPECT_EQ(parsed->Value("SOFTWARE\\BIG", "V19999"), "19999");
    EXPECT_EQ(parsed->Value("software\\k7", "v"), "x");
    EXPECT_EQ(parsed->Keys().back().path, "Software\\K19999");
}

// DWORD values are written and read as the registry editor exports them, eight hex digits after
// "dword:", and read as their decimal figure; a text value of the same name is text again. A
// DWORD line of any other shape makes the file unreadable, as every malformed line does.
TEST(RegFileTest, DwordValuesComeBackAsDwords) {
    const std::string head =
        "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software]\n";
    const struct {
        std::string line;
        std::optional<std::string> value;
    } cases[] = {
        {"\"Max\"=dword:00000014", "20"},         {"\"Max\"=dword:FFFFFFFF", "4294967295"},
        {"\"Max\"=dword:14", std::nullopt},       {"\"Max\"=dword:000000014", std::nullopt},
        {"\"Max\"=dword:0000001g", std::nullopt}, {"\"Max\"=dword:\"00000014\"", std::nullopt},
    };
    for (const auto& [line, value] : cases) {
        const auto hive = RegFile::Parse(head + line + "\n", "HKEY_LOCAL_MACHINE");
        ASSERT_EQ(hive.has_value(), value.has_value()) << line;
        if (!hive) continue;
        EXPECT_EQ(hive->Value("Software", "max"), value) << line;
        EXPECT_TRUE(hive->IsDword("Software", "MAX"));
    }
    RegistryHive hive;
    ASSERT_TRUE(hive.SetDword("Software", "Max", 10));
    EXPECT_EQ(RegFile::Format(hive, "HKEY_LOCAL_MACHINE"), head + "\"Max\"=dword:0000000a\n");
    ASSERT_TRUE(hive.SetValue("Software", "max", "ten"));
    EXPECT_FALSE(hive.IsDword("Software", "Max"));
    EXPECT_EQ(RegFile::Format(hive, "HKEY_LOCAL_MACHINE"), head + "\"Max\"=\"ten\"\n");
}

// A key path is read only within the registry's limits: a file with an empty key name, a name
// over 255 characters or more than 512 levels is no hive, however long it is, instead of a read
// and a save whose cost grows with the square of the path.
TEST(RegFileTest, KeyPathsOutsideTheRegistrysLimitsMakeTheFileUnreadable) {
    std::string deepest = "Software";
    for (int level = 1; level < 512; ++level) deepest += "\\k";
    const struct {
        std::string path;
        bool read;
    } cases[] = {
        {"Software\\" + std::string(255, 'n'), true},
        {deepest, true},
        {"Software\\" + std::string(256, 'n'), false},
        {deepest + "\\k", false},
        {"Software\\\\Vantrel", false},
        {"Software\\", false},
        {"Software" + std::string(300'000, '\\') + "x", false},
    };
    for (const auto& c : cases) {
        const std::string text = "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\" +
                                 c.path + "]\n\"V\"=\"x\"\n";
        EXPECT_EQ(RegFile::Parse(text, "HKEY_LOCAL_MACHINE").has_value(), c.read)
            << c.path.substr(0, 40) << " (" << c.path.size() << ")";
    }
}

TEST(RegistryStoreTest, KeyNamesIgnoreCaseAndKeepTheirFirstSpelling) {
    test::TempDir dir;
    RegistryStore registry(dir.Path());
    ASSERT_TRUE(registry.CreateKey(Hive::CurrentUser, "Software\\Vantrel\\Song Key Word"));
    ASSERT_TRUE(registry.SetValue(Hive::CurrentUser, "SOFTWARE\\vantrel\\song key word", "A", "x"));
    EXPECT_EQ(registry.QueryValue(Hive::CurrentUser, "software\\VANTREL\\Song Key Word", "a"), "x");
    EXPECT_NE(ReadTextFile(registry.HiveFile(Hive::CurrentUser))
                  ->find("[HKEY_CURRENT_USER\\Software\\Vantrel\\Song Key Word]\n\"A\"=\"x\""),
              std::string::npos);
    EXPECT_FALSE(registry.QueryValue(Hive::LocalMachine, "Software\\Vantrel\\Song Key Word", "A"));
    ASSERT_TRUE(registry.DeleteKey(Hive::CurrentUser, "software\\vantrel"));
    EXPECT_FALSE(registry.KeyExists(Hive::CurrentUser, "Software\\Vantrel\\Song Key Word"));
    EXPECT_TRUE(registry.KeyExists(Hive::CurrentUser, "Software"));
}

}  // namespace
}  // namespace vantrel
