#include <cstdio>

#include "app/cli_commands.h"
#include "core/app/program_folder.h"
#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/settings/registry_store.h"
#include "core/settings/settings_store.h"

namespace vantrel::cli {

int RunInfo(const Args& args) {
    if (!args.empty()) {
        std::fputs("usage: vantrel-cli info\n", stderr);
        return 2;
    }
    const ProgramFolder folder = ProgramFolder::FromExecutable();
    RegistryStore registry(RegistryStore::DefaultConfigDir());
    Settings settings = Settings::Defaults(folder);
    SettingsStore(registry).LoadSettings(settings);
    const LanguagePack pack(folder.LanguageDir(), settings.m_strLanguage);

    std::printf("Program folder\t%s\n", folder.Folder().c_str());
    std::printf("Data folder\t%s\n", folder.DataFolder().c_str());
    std::printf("Temp folder\t%s\n", folder.TempDir().c_str());
    std::printf("Settings file\t%s\n", registry.HiveFile(Hive::LocalMachine).c_str());
    std::printf("PlaySound\t%d\n", settings.m_bPlaySound ? 1 : 0);
    std::printf("MusicDir\t%s\n", settings.m_strMusicDir.c_str());
    std::printf("nMaxHistoryItems\t%d\n", settings.m_nMaxHistoryItems);
    std::printf("Language\t%s (%s)\n", settings.m_strLanguage.c_str(), pack.LanguageFile().c_str());
    std::printf("Title\t%s\n",
                pack.Lookup(ids::kAppTitle, StringTable::Get(ids::kAppTitle)).c_str());
    return 0;
}

}  // namespace vantrel::cli
