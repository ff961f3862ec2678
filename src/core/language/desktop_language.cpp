/*
 * Picks the language file for the desktop locale. The locale and each file's own locale entry are
 * reduced to a lowercase language code. The first .ini file in sorted path order whose code
 * matches is taken, and English is the fallback.
 */
#include "core/language/desktop_language.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "core/language/ini_file.h"
#include "core/language/language_pack.h"
#include "core/language/string_table.h"

namespace vantrel {
namespace {

constexpr std::string_view kFallback = "English";

// "fr_FR.UTF-8" and "fr-FR" give "fr"; letters are folded to lower case.
std::string LanguageCode(std::string_view locale) {
    std::string code;
    for (char c : locale) {
        // The code ends at the first territory, encoding or modifier separator: "de@euro" gives
        // "de".
        if (c == '_' || c == '-' || c == '.' || c == '@') break;
        code += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return code;
}

}  // namespace

std::string DesktopLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return {};
}

std::string LanguageForLocale(const std::string& languageDir, std::string_view locale) {
    // An unset locale gives an empty code and falls back to English as well.
    const std::string wanted = LanguageCode(locale);
    // "C" and "POSIX" name no language.
    if (wanted.size() < 2 || wanted == "posix") return std::string(kFallback);
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    std::error_code error;
    // The error overload leaves the loop empty when the folder is missing or unreadable, so the
    // fallback applies instead of an exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(languageDir, error)) {
        std::error_code ignored;
        if (entry.is_regular_file(ignored) && entry.path().extension() == ".ini")
            files.push_back(entry.path());
    }
    std::ranges::sort(files);
    for (const fs::path& file : files) {
        const std::string fileLocale = IniFile::GetString(file.string(), LanguagePack::kSection,
                                                          std::to_string(ids::kLanguageLocale), "");
        if (!fileLocale.empty() && LanguageCode(fileLocale) == wanted) return file.stem().string();
    }
    return std::string(kFallback);
}

}  // namespace vantrel
