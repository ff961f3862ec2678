/*
 * Builds the language pack of the stored language, reading the settings from the default config
 * directory over the program folder's defaults and taking the language files from its data folder.
 */
#include "app/cli_language.h"

#include "core/app/program_folder.h"
#include "core/settings/registry_store.h"
#include "core/settings/settings_store.h"

namespace vantrel::cli {

LanguagePack ProgramLanguagePack() {
    const ProgramFolder folder = ProgramFolder::FromExecutable();
    RegistryStore registry(RegistryStore::DefaultConfigDir());
    Settings settings = Settings::Defaults(folder);
    SettingsStore(registry).LoadSettings(settings);
    return LanguagePack(folder.LanguageDir(), settings.m_strLanguage);
}

}  // namespace vantrel::cli
