/*
 * Implements the `info` command. With one address it probes that address the way a search probes a
 * found file and prints its JSON line. With no operand it loads the stored settings and prints the
 * folders, the settings file and the chosen language as tab-separated name and value lines.
 */
#include <chrono>
#include <cstdio>
#include <string>

#include "app/cli_commands.h"
#include "app/cli_frame.h"
#include "app/cli_help.h"
#include "app/cli_language.h"
#include "app/cli_output.h"
#include "app/cli_song_json.h"
#include "core/app/program_folder.h"
#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/runtime/worker_registry.h"
#include "core/settings/registry_store.h"
#include "core/settings/settings_store.h"
#include "core/transfer/probe_pool.h"

namespace vantrel::cli {

namespace {

// Probes one address as a search probes a found file and prints what it found as the JSON line
// of `search --json`; 0 when the file is there to download.
int ProbeAddress(const std::string& url) {
    const LanguagePack pack = ProgramLanguagePack();
    CliFrame frame(pack);
    WorkerRegistry registry;
    ProbePool probes(registry, frame.Transfers());
    frame.ProbeWith(probes);
    frame.Mp3LinkFound(url);
    // JoinAll is retried with a one-second bound until every worker of the registry has ended,
    // including the probe that Mp3LinkFound starts. Only after that are the rows read.
    while (!registry.JoinAll(std::chrono::seconds(1))) {
    }
    const ResultRows& rows = frame.Rows();
    // No row means the address was not taken as an .mp3 link, so it counts as a usage error rather
    // than as an unavailable file.
    if (rows.Rows().empty()) return CliHelp::UsageError("info", "'" + url + "' names no .mp3 file");
    Out("%s\n", CliSongJson::Line(rows, 0).c_str());
    return rows.Rows()[0].bAvailable ? 0 : 1;
}

}  // namespace

int RunInfo(const CliArgs& args) {
    // Exactly one operand selects the probe; a second one is a usage error that names it.
    if (args.Operands().size() == 1) return ProbeAddress(args.Operands()[0]);
    if (args.Operands().size() > 1)
        return CliHelp::UsageError("info", "unexpected argument '" + args.Operands()[1] + "'");
    const ProgramFolder folder = ProgramFolder::FromExecutable();
    RegistryStore registry(RegistryStore::DefaultConfigDir());
    Settings settings = Settings::Defaults(folder);
    // Loading starts from the program folder's defaults, so settings are read into a complete set
    // of values.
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
    // The title comes from the language pack, with the built-in string table's text given as the
    // fallback to Lookup.
    Out("Title\t%s\n", pack.Lookup(ids::kAppTitle, StringTable::Get(ids::kAppTitle)).c_str());
    return 0;
}

}  // namespace vantrel::cli
