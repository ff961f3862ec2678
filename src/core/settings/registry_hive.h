#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vantrel {

// The keys and text values of one registry hive, in memory. Key paths are relative to the hive
// ("Software\Vantrel"), compared without regard to ASCII case and kept as first written; value
// names compare the same way. Every hive has the key "Software", as on the system it mimics.
// Keys and values keep the order they were first written in, and are also indexed by their
// case-folded names, so reading a hive of any size takes time in proportion to its size. A value
// is text, or a DWORD (a 32-bit number) whose text is its decimal figure.
class RegistryHive {
public:
    struct Key {
        std::string path;
        std::vector<std::pair<std::string, std::string>> values;
        std::set<std::string> dwords;  // the folded names of the values that are DWORDs
    };

    RegistryHive();

    [[nodiscard]] bool HasKey(std::string_view path) const;
    // Creates the key and any missing parent; an existing key is left as it is.
    void CreateKey(std::string_view path);
    // Deletes the key, its values and all its subkeys. False when there was no such key.
    bool DeleteKey(std::string_view path);

    [[nodiscard]] std::optional<std::string> Value(std::string_view path,
                                                   std::string_view name) const;
    // False when the key does not exist.
    bool SetValue(std::string_view path, std::string_view name, std::string_view value);
    // A DWORD value; false when the key does not exist.
    bool SetDword(std::string_view path, std::string_view name, uint32_t value);
    [[nodiscard]] bool IsDword(std::string_view path, std::string_view name) const;
    bool DeleteValue(std::string_view path, std::string_view name);

    [[nodiscard]] const std::vector<Key>& Keys() const { return m_keys; }

private:
    using Index = std::unordered_map<std::string, size_t>;  // folded name -> position

    [[nodiscard]] std::optional<size_t> FindKey(std::string_view path) const;
    [[nodiscard]] std::optional<size_t> FindValue(size_t key, std::string_view name) const;
    void AddKey(std::string path);
    void RebuildKeyIndex();
    void RebuildValueIndex(size_t key);

    std::vector<Key> m_keys;
    Index m_keyIndex;
    std::vector<Index> m_valueIndex;  // one per key, in the order of m_keys
};

// ASCII-only case-insensitive equality, as the registry and the language files compare names.
[[nodiscard]] bool EqualsNoCase(std::string_view a, std::string_view b);

}  // namespace vantrel
