/*
 * Maps each profile section to a key under the current-user hive and reads and writes entries
 * through the RegistryStore. GetProfileString and WriteProfileString each load the hive file on
 * their own, and every change rewrites it. UpdateSection instead runs a batch of Section edits
 * inside one RegistryStore::Modify, so the file is read once and written once.
 */
#include "core/settings/profile.h"

namespace vantrel {

std::string Profile::SectionKey(std::string_view section) {
    return "Software\\Local AppWizard-Generated Applications\\Vantrel\\" + std::string(section);
}

std::string Profile::GetProfileString(std::string_view section, std::string_view entry,
                                      std::string_view defaultText) const {
    auto value = m_store.QueryValue(Hive::CurrentUser, SectionKey(section), entry);
    // Only a missing value falls back to `defaultText`; a stored empty text comes back empty.
    return value ? std::move(*value) : std::string(defaultText);
}

bool Profile::WriteProfileString(std::string_view section, std::string_view entry,
                                 std::optional<std::string_view> value) {
    const std::string key = SectionKey(section);
    // False when the key or entry is missing; nothing is written then.
    if (!value) return m_store.DeleteValue(Hive::CurrentUser, key, entry);
    // The key is created first because a value write into a missing key fails; these are two
    // separate Modify calls, so the file is rewritten twice.
    return m_store.CreateKey(Hive::CurrentUser, key) &&
           m_store.SetValue(Hive::CurrentUser, key, entry, *value);
}

std::string Profile::Section::Get(std::string_view entry) const {
    // A missing entry and a stored empty text both read as "".
    return m_hive.Value(m_strKey, entry).value_or("");
}

void Profile::Section::Set(std::string_view entry, std::string_view value) {
    // The hive's SetValue fails on a missing key, so the key is made before the value is set.
    m_hive.CreateKey(m_strKey);
    m_hive.SetValue(m_strKey, entry, value);
}

void Profile::Section::Delete(std::string_view entry) {
    m_hive.DeleteValue(m_strKey, entry);
}

bool Profile::UpdateSection(std::string_view section, const std::function<void(Section&)>& change) {
    return m_store.Modify(Hive::CurrentUser, [&](RegistryHive& hive) {
        Section editor(hive, SectionKey(section));
        change(editor);
        // Always true, so the hive is written back even when `change` altered nothing.
        return true;
    });
}

}  // namespace vantrel
