#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// The locale the desktop asks messages in: LC_ALL, else LC_MESSAGES, else LANG, the first
// that is set and not empty ("" when none is).
[[nodiscard]] std::string DesktopLocale();

// The language file for a first start: the one in `languageDir` whose locale entry has the
// same language code as `locale` ("fr_FR.UTF-8" picks the file naming "fr_FR" or "fr"),
// else "English". Files are taken in name order, so the choice does not depend on the folder.
[[nodiscard]] std::string LanguageForLocale(const std::string& languageDir,
                                            std::string_view locale);

}  // namespace vantrel
