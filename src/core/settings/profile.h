#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/settings/registry_store.h"

namespace vantrel {

// The per-user profile of the application: one key per section under
// HKEY_CURRENT_USER\Software\Local AppWizard-Generated Applications\Vantrel.
class Profile {
public:
    explicit Profile(RegistryStore& store) : m_store(store) {}

    // The stored text, or `defaultText` when the section or entry is missing.
    [[nodiscard]] std::string GetProfileString(std::string_view section, std::string_view entry,
                                               std::string_view defaultText = {}) const;
    // Writes a text; a null text deletes the entry.
    bool WriteProfileString(std::string_view section, std::string_view entry,
                            std::optional<std::string_view> value);

    // One section being changed: every read and change inside UpdateSection works on the hive
    // in memory, and the hive is written once at the end.
    class Section {
    public:
        Section(RegistryHive& hive, std::string key) : m_hive(hive), m_strKey(std::move(key)) {}
        [[nodiscard]] std::string Get(std::string_view entry) const;
        void Set(std::string_view entry, std::string_view value);
        void Delete(std::string_view entry);

    private:
        RegistryHive& m_hive;
        const std::string m_strKey;
    };
    bool UpdateSection(std::string_view section, const std::function<void(Section&)>& change);

    [[nodiscard]] static std::string SectionKey(std::string_view section);

private:
    RegistryStore& m_store;
};

}  // namespace vantrel
