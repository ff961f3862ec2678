/*
 * Resolves interface texts by building the current language's file path under the lock and asking
 * the shared IniFileCache. An empty entry counts as missing, so the caller's default or the
 * built-in table text shows instead.
 */
#include "core/language/language_pack.h"

#include "core/language/string_table.h"

namespace vantrel {

LanguagePack::LanguagePack(std::string languageDir, std::string language, IniFileCache::Clock now)
    : m_strLanguageDir(std::move(languageDir)),
      m_strLanguage(std::move(language)),
      m_fileCache(std::move(now)) {}

void LanguagePack::SetLanguage(std::string name) {
    std::lock_guard lock(m_mutex);
    m_strLanguage = std::move(name);
}

std::string LanguagePack::Language() const {
    std::lock_guard lock(m_mutex);
    return m_strLanguage;
}

std::string LanguagePack::LanguageFile() const {
    // The folder is joined with no separator, so it must end in one: "lang/" + "French" + ".ini".
    return m_strLanguageDir + Language() + ".ini";
}

std::string LanguagePack::Lookup(std::string_view key, std::string_view defaultText) const {
    std::string entry = m_fileCache.Entry(LanguageFile(), kSection, key);
    return entry.empty() ? std::string(defaultText) : entry;
}

std::string LanguagePack::Lookup(int id, std::string_view defaultText) const {
    return Lookup(std::to_string(id), defaultText);
}

std::string LanguagePack::LoadLangString(int id) const {
    const auto builtIn = StringTable::Find(id);
    return builtIn ? Lookup(id, *builtIn) : std::string();
}

std::string LanguagePack::DisplayString(int id) const {
    std::string shown = m_fileCache.Entry(LanguageFile(), kDisplaySection, std::to_string(id));
    // An empty [Display] entry falls through to the [Vantrel] entry, then to the built-in string.
    return shown.empty() ? LoadLangString(id) : shown;
}

}  // namespace vantrel
