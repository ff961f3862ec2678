#include "core/settings/profile.h"

namespace vantrel {

std::string Profile::SectionKey(std::string_view section) {
    return "Software\\Local AppWizard-Generated Applications\\Vantrel\\" + std::string(section);
}

std::string Profile::GetProfileString(std::string_view section, std::string_view entry,
                                      std::string_view defaultText) const {
    auto value = m_store.QueryValue(Hive::CurrentUser, SectionKey(section), entry);
    return value ? std::move(*value) : std::string(defaultText);
}

bool Profile::WriteProfileString(std::string_view section, std::string_view entry,
                                 std::optional<std::string_view> value) {
    const std::string key = SectionKey(section);
    if (!value) return m_store.DeleteValue(Hive::CurrentUser, key, entry);
    return m_store.CreateKey(Hive::CurrentUser, key) &&
           m_store.SetValue(Hive::CurrentUser, key, entry, *value);
}

}  // namespace vantrel
