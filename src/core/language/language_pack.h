#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "core/language/ini_file_cache.h"

namespace vantrel {

// The interface texts of the current language: one file per language, "<name>.ini" in the
// language folder, section "Vantrel", decimal keys. A file edited while the program runs takes
// effect within a second, a change of language at once; lookups in between cost no file-system
// call. The language name is changed on the UI thread and read by worker threads; both go
// through a lock.
class LanguagePack {
public:
    static constexpr std::string_view kSection = "Vantrel";
    // Texts the window shows in place of a [Vantrel] message whose words stay as they are for
    // the command line, the stored lists and the comparisons made with them.
    static constexpr std::string_view kDisplaySection = "Display";

    explicit LanguagePack(
        std::string languageDir, std::string language = "English",
        IniFileCache::Clock now = [] { return std::chrono::steady_clock::now(); });

    void SetLanguage(std::string name);
    [[nodiscard]] std::string Language() const;
    [[nodiscard]] const std::string& GetLanguageDir() const { return m_strLanguageDir; }
    [[nodiscard]] std::string LanguageFile() const;

    // The file's entry for `key`, or `defaultText` when it is missing or empty.
    [[nodiscard]] std::string Lookup(std::string_view key, std::string_view defaultText) const;
    [[nodiscard]] std::string Lookup(int id, std::string_view defaultText) const;
    // The text of a control or dialog caption: the entry, or the current text.
    [[nodiscard]] std::string TranslateText(int id, std::string_view currentText) const {
        return Lookup(id, currentText);
    }
    // A message text: the built-in string with that ID, replaced by the file's entry when it
    // has one; empty when the program has no such string, whatever the file holds.
    [[nodiscard]] std::string LoadLangString(int id) const;
    // The message as the window shows it: the file's [Display] entry, or LoadLangString.
    [[nodiscard]] std::string DisplayString(int id) const;

private:
    const std::string m_strLanguageDir;
    mutable std::mutex m_mutex;
    std::string m_strLanguage;
    IniFileCache m_fileCache;
};

}  // namespace vantrel
