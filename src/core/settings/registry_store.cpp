/*
 * Keeps each hive in a text file named after its root under the config directory, in RegFile form.
 * No state is cached between calls: every read loads and parses the whole file. Every change goes
 * through Modify, which loads the hive, applies a callback and rewrites the whole file atomically.
 * Each call therefore sees the file as it currently is, and a change costs a full read and write.
 */
#include "core/settings/registry_store.h"

#include <cstdlib>

#include "core/settings/reg_file.h"
#include "core/text/text_file.h"

namespace vantrel {

std::string_view HiveRootName(Hive hive) {
    // Any value other than LocalMachine maps to the current-user hive.
    return hive == Hive::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

RegistryStore::RegistryStore(std::filesystem::path configDir) : m_configDir(std::move(configDir)) {}

std::filesystem::path RegistryStore::DefaultConfigDir() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // An unset or empty XDG_CONFIG_HOME falls back to $HOME/.config, and to "./.config" when HOME
    // is unset.
    if (xdg != nullptr && *xdg != '\0') return std::filesystem::path(xdg) / "vantrel";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / ".config" / "vantrel";
}

std::filesystem::path RegistryStore::HiveFile(Hive hive) const {
    return m_configDir / (std::string(HiveRootName(hive)) + ".reg");
}

RegistryHive RegistryStore::Load(Hive hive) const {
    // An unreadable or malformed file reads as a fresh hive, so queries report missing keys and
    // values rather than failing.
    return TryLoad(hive).value_or(RegistryHive());
}

std::optional<RegistryHive> RegistryStore::TryLoad(Hive hive) const {
    // Files over kMaxHiveBytes are not parsed and count as unreadable.
    const FileRead read = ReadRegularFile(HiveFile(hive), kMaxHiveBytes);
    switch (read.status) {
        case FileRead::Status::Read:
            // Null when the text is not a well-formed export of this root.
            return RegFile::Parse(read.text, HiveRootName(hive));
        case FileRead::Status::Missing:
            // A missing file is an empty hive, so the first write creates it.
            return RegistryHive();
        case FileRead::Status::TooLarge:
        case FileRead::Status::Failed:
            break;
    }
    return std::nullopt;
}

bool RegistryStore::Modify(Hive hive, const std::function<bool(RegistryHive&)>& change) {
    std::optional<RegistryHive> loaded = TryLoad(hive);
    if (!loaded) {
        // The unreadable file is replaced by a good one, but kept aside as "<file>.bad" so
        // nothing it held is lost for good.
        std::error_code ignored;
        const auto file = HiveFile(hive);
        std::filesystem::rename(file, file.string() + ".bad", ignored);
        loaded.emplace();
    }
    // When the callback fails, nothing is written, though a file already renamed to ".bad" above
    // stays renamed.
    if (!change(*loaded)) return false;
    return WriteTextFileAtomically(HiveFile(hive), RegFile::Format(*loaded, HiveRootName(hive)));
}

bool RegistryStore::KeyExists(Hive hive, std::string_view keyPath) const {
    return Load(hive).HasKey(keyPath);
}

bool RegistryStore::CreateKey(Hive hive, std::string_view keyPath) {
    // An empty path is refused here, since the hive would ignore it yet the file would still be
    // rewritten.
    if (keyPath.empty()) return false;
    return Modify(hive, [&](RegistryHive& h) {
        h.CreateKey(keyPath);
        return true;
    });
}

bool RegistryStore::DeleteKey(Hive hive, std::string_view keyPath) {
    // A missing key makes the callback return false, so the file is left untouched.
    return Modify(hive, [&](RegistryHive& h) { return h.DeleteKey(keyPath); });
}

std::optional<std::string> RegistryStore::QueryValue(Hive hive, std::string_view keyPath,
                                                     std::string_view name) const {
    return Load(hive).Value(keyPath, name);
}

bool RegistryStore::SetValue(Hive hive, std::string_view keyPath, std::string_view name,
                             std::string_view value) {
    // Fails without writing when the key is missing; callers create the key first.
    return Modify(hive, [&](RegistryHive& h) { return h.SetValue(keyPath, name, value); });
}

bool RegistryStore::DeleteValue(Hive hive, std::string_view keyPath, std::string_view name) {
    return Modify(hive, [&](RegistryHive& h) { return h.DeleteValue(keyPath, name); });
}

}  // namespace vantrel
