#include "core/settings/settings_store.h"

#include <algorithm>
#include <limits>

namespace vantrel {
namespace {

constexpr std::string_view kKey = "Software\\Vantrel";

}  // namespace

Settings Settings::Defaults(const ProgramFolder& folder) {
    Settings settings;
    settings.m_strMusicDir = folder.MusicDir();
    return settings;
}

int64_t ParseLeadingInt64(std::string_view text) {
    size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
    // Accumulated as a negative number, whose range reaches one further than the positive one.
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    int64_t value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        const int digit = text[pos] - '0';
        value = value < (kMin + digit) / 10 ? kMin : value * 10 - digit;
    }
    if (negative) return value;
    return value == kMin ? std::numeric_limits<int64_t>::max() : -value;
}

int32_t ParseLeadingInt(std::string_view text) {
    return static_cast<int32_t>(std::clamp<int64_t>(ParseLeadingInt64(text),
                                                    std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

void SettingsStore::LoadSettings(Settings& settings) const {
    // One read of the hive for all the values. Figures out of their range are brought into it,
    // so a hand-edited hive never stops every download or runs five hundred at once.
    const RegistryHive hive = m_store.Load(Hive::LocalMachine);
    const auto value = [&](std::string_view name) { return hive.Value(kKey, name); };
    if (const auto sound = value("PlaySound")) settings.m_bPlaySound = sound->starts_with('1');
    if (auto music = value("MusicDir")) settings.m_strMusicDir = std::move(*music);
    if (const auto count = value("nMaxHistoryItems"))
        settings.m_nMaxHistoryItems = ParseLeadingInt(*count);
    if (auto language = value("Language")) settings.m_strLanguage = std::move(*language);
    if (const auto count = value("MaxDownloads"))
        settings.m_nMaxDownloads =
            std::clamp(ParseLeadingInt(*count), Settings::kMinDownloads, Settings::kMaxDownloads);
    if (const auto limit = value("SpeedLimit"))
        settings.m_nSpeedLimit = std::clamp(ParseLeadingInt(*limit), 0, Settings::kMaxSpeedLimit);
}

void SettingsStore::SaveSettings(const Settings& settings) {
    // One atomic write: a crash during the save leaves the previous settings intact.
    (void)m_store.Modify(Hive::LocalMachine, [&](RegistryHive& hive) {
        if (!hive.HasKey("Software")) return false;
        hive.DeleteKey(kKey);
        hive.CreateKey(kKey);
        hive.SetValue(kKey, "PlaySound", settings.m_bPlaySound ? "1" : "0");
        hive.SetValue(kKey, "Auther", "KWO");
        hive.SetValue(kKey, "MusicDir", settings.m_strMusicDir);
        hive.SetValue(kKey, "nMaxHistoryItems", std::to_string(settings.m_nMaxHistoryItems));
        hive.SetValue(kKey, "Language", settings.m_strLanguage);
        hive.SetDword(kKey, "MaxDownloads", static_cast<uint32_t>(settings.m_nMaxDownloads));
        hive.SetDword(kKey, "SpeedLimit", static_cast<uint32_t>(settings.m_nSpeedLimit));
        return true;
    });
}

}  // namespace vantrel
