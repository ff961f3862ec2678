#include <cstdio>

#include "app/cli_commands.h"
#include "app/cli_help.h"
#include "app/cli_output.h"
#include "core/app/program_folder.h"
#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/settings/registry_store.h"
#include "core/settings/settings_store.h"

namespace vantrel::cli {

int RunInfo(const CliArgs& args) {
    if (!args.Operands().empty())
        return CliHelp::UsageError("info", "unexpected argument '" + args.Operands()[0] + "'");
    const ProgramFolder folder = ProgramFolder::FromExecutable();
    RegistryStore registry(RegistryStore::DefaultConfigDir());
    Settings settings = Settings::Defaults(folder);
    SettingsStore(registry).LoadSettings(settings);
    const LanguagePack pack(folder.LanguageDir(), settings.m_strLanguage);

    Out("Program folder\t%s\n", folder.Folder().c_str());
    Out("Data folder\t%s\n", folder.DataFolder().c_str());
    Out("Temp folder\t%s\n", folder.TempDir().c_str());
    Out("Settings file\t%s\n", registry.HiveFile(Hive::LocalMachine).c_str());
    Out("PlaySound\t%d\n", settings.m_bPlaySound ? 1 : 0);
    Out("MusicDir\t%s\n", settings.m_strMusicDir.c_str());
    Out("nMaxHistoryItems\t%d\n", settings.m_nMaxHistoryItems);
    Out("Language\t%s (%s)\n", settings.m_strLanguage.c_str(), pack.LanguageFile().c_str());
    Out("Title\t%s\n", pack.Lookup(ids::kAppTitle, StringTable::Get(ids::kAppTitle)).c_str());
    return 0;
}

}  // namespace vantrel::cli
