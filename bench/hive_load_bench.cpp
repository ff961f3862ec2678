// Times loading the settings from a hive of many values, the way the program starts:
//   hive_load_bench [VALUES] [ROUNDS]   (40000 values and 7 rounds by default)
// A hive of VALUES values (the settings among them, the rest as a search history would leave
// them) is written to a temporary folder, then SettingsStore::LoadSettings reads it ROUNDS
// times. Prints the median, minimum and maximum time of one load in milliseconds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/settings/reg_file.h"
#include "core/settings/registry_store.h"
#include "core/settings/settings_store.h"
#include "core/text/text_file.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRoot = "HKEY_LOCAL_MACHINE";

// The five settings plus VALUES - 5 more in one key, the shape that costs most when every value
// is looked up among those before it.
std::string HiveText(int values) {
    vantrel::RegistryHive hive;
    const std::string settings = "Software\\Vantrel";
    hive.CreateKey(settings);
    hive.SetValue(settings, "PlaySound", "0");
    hive.SetValue(settings, "Auther", "KWO");
    hive.SetValue(settings, "MusicDir", "/home/someone/Music/");
    hive.SetValue(settings, "nMaxHistoryItems", "25");
    hive.SetValue(settings, "Language", "Deutsch");
    for (int i = 5; i < values; ++i) {
        const std::string key = settings + "\\History";
        hive.CreateKey(key);
        hive.SetValue(key, "Item" + std::to_string(i), "artist and song " + std::to_string(i));
    }
    return vantrel::RegFile::Format(hive, kRoot);
}

}  // namespace

int main(int argc, char** argv) {
    const int values = argc > 1 ? std::atoi(argv[1]) : 40'000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    char pattern[] = "/tmp/vantrel-hive-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return 1;
    const fs::path dir = pattern;
    vantrel::RegistryStore store(dir);
    const std::string text = HiveText(values);
    if (!vantrel::WriteTextFileAtomically(store.HiveFile(vantrel::Hive::LocalMachine), text))
        return 1;

    std::vector<double> times;
    vantrel::Settings settings;
    for (int round = 0; round < rounds; ++round) {
        settings = vantrel::Settings{};
        const auto started = std::chrono::steady_clock::now();
        vantrel::SettingsStore(store).LoadSettings(settings);
        const std::chrono::duration<double, std::milli> took =
            std::chrono::steady_clock::now() - started;
        times.push_back(took.count());
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    if (settings.m_strLanguage != "Deutsch" || settings.m_nMaxHistoryItems != 25) {
        std::fputs("the settings did not load\n", stderr);
        return 1;
    }
    std::sort(times.begin(), times.end());
    std::printf(
        "hive of %d values (%zu bytes): median %.1f ms, min %.1f ms, max %.1f ms (%d runs)\n",
        values, text.size(), times[times.size() / 2], times.front(), times.back(), rounds);
    return 0;
}
