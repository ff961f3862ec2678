#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/settings/registry_hive.h"

namespace vantrel {

enum class Hive { LocalMachine, CurrentUser };

// The program's registry: one hive file per hive in the configuration folder. Every call reads
// the file afresh; every change rewrites it atomically, so a crash never leaves half a file.
// A file that cannot be read or parsed, or that is over the size cap, counts as an empty hive;
// the next write replaces it and keeps the old file aside as "<file>.bad". Anything but a
// regular file in a hive file's place counts as no file at all.
class RegistryStore {
public:
    // Far more than the program ever writes; a larger file is refused unread.
    static constexpr size_t kMaxHiveBytes = size_t{16} << 20;

    explicit RegistryStore(std::filesystem::path configDir);
    // $XDG_CONFIG_HOME/vantrel, or ~/.config/vantrel when the variable is unset or empty.
    [[nodiscard]] static std::filesystem::path DefaultConfigDir();

    [[nodiscard]] bool KeyExists(Hive hive, std::string_view keyPath) const;
    [[nodiscard]] bool CreateKey(Hive hive, std::string_view keyPath);
    [[nodiscard]] bool DeleteKey(Hive hive, std::string_view keyPath);
    [[nodiscard]] std::optional<std::string> QueryValue(Hive hive, std::string_view keyPath,
                                                        std::string_view name) const;
    [[nodiscard]] bool SetValue(Hive hive, std::string_view keyPath, std::string_view name,
                                std::string_view value);
    [[nodiscard]] bool DeleteValue(Hive hive, std::string_view keyPath, std::string_view name);

    // Several changes as one: loads the hive, applies `change` and writes the hive back in one
    // atomic replace when the change succeeded.
    bool Modify(Hive hive, const std::function<bool(RegistryHive&)>& change);

    [[nodiscard]] std::filesystem::path HiveFile(Hive hive) const;
    // The whole hive, read once, for several lookups; an empty hive when the file cannot be
    // read or parsed.
    [[nodiscard]] RegistryHive Load(Hive hive) const;

private:
    // Null when the file exists but cannot be parsed; an empty hive when there is none.
    [[nodiscard]] std::optional<RegistryHive> TryLoad(Hive hive) const;

    std::filesystem::path m_configDir;
};

[[nodiscard]] std::string_view HiveRootName(Hive hive);

}  // namespace vantrel
