#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/app/program_folder.h"
#include "core/settings/registry_store.h"

namespace vantrel {

// The settings that persist between runs. The window owns one record and changes it in place;
// it is read once at start-up and written once at close.
struct Settings {
    static constexpr int32_t kMinDownloads = 1;
    static constexpr int32_t kMaxDownloads = 20;
    // A limit past any line a home computer has: 1 GB a second.
    static constexpr int32_t kMaxSpeedLimit = 1024 * 1024;

    std::string m_strMusicDir;
    bool m_bPlaySound = true;
    int32_t m_nMaxHistoryItems = 10;
    std::string m_strLanguage = "English";
    // How many downloads run at once; the others wait in the queue.
    int32_t m_nMaxDownloads = 4;
    // KB a second for all downloads together; 0 for no limit.
    int32_t m_nSpeedLimit = 0;

    [[nodiscard]] static Settings Defaults(const ProgramFolder& folder);
};

// HKEY_LOCAL_MACHINE\Software\Vantrel with the values PlaySound, Auther, MusicDir,
// nMaxHistoryItems, Language, MaxDownloads and SpeedLimit.
class SettingsStore {
public:
    explicit SettingsStore(RegistryStore& store) : m_store(store) {}

    // Replaces each field whose value is stored; a missing value keeps the field as it is.
    void LoadSettings(Settings& settings) const;
    // Deletes the key and writes the seven values anew, so nothing else survives a save.
    void SaveSettings(const Settings& settings);

private:
    RegistryStore& m_store;
};

// A decimal integer read like C's atoi: leading blanks, an optional sign, digits up to the
// first non-digit; 0 without digits. Values beyond 32 bits are clamped instead of overflowing.
[[nodiscard]] int32_t ParseLeadingInt(std::string_view text);
// The same reading for 64-bit byte counts, clamped to 64 bits.
[[nodiscard]] int64_t ParseLeadingInt64(std::string_view text);

}  // namespace vantrel
