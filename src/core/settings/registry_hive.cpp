/*
 * Holds keys in a vector in creation order, each with its values in order. Two indexes sit beside
 * it: a case-folded path-to-position map, and one folded name-to-position map per key in
 * `m_valueIndex`, parallel to `m_keys`. Lookups fold the name and go through a map. Adds append to
 * both the vector and its map. Deletions compact the vector and rebuild the affected index, since
 * positions after the removed item shift.
 */
#include "core/settings/registry_hive.h"

#include <algorithm>

namespace vantrel {
namespace {

// Only A–Z are folded, so non-ASCII bytes must match exactly.
char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Folded(std::string_view text) {
    std::string folded(text);
    std::transform(folded.begin(), folded.end(), folded.begin(), FoldAscii);
    return folded;
}

// True when `path` lies at or below `ancestor` in the key tree.
bool IsAtOrBelow(std::string_view path, std::string_view ancestor) {
    if (path.size() < ancestor.size() || !EqualsNoCase(path.substr(0, ancestor.size()), ancestor))
        return false;
    // The next character must be a backslash: "Software\Ab" lies below "software", but "SoftwareX"
    // does not.
    return path.size() == ancestor.size() || path[ancestor.size()] == '\\';
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldAscii(x) == FoldAscii(y);
           });
}

RegistryHive::RegistryHive() {
    // A new hive, including the one used for a missing file, starts with this key.
    AddKey("Software");
}

std::optional<size_t> RegistryHive::FindKey(std::string_view path) const {
    const auto it = m_keyIndex.find(Folded(path));
    if (it == m_keyIndex.end()) return std::nullopt;
    return it->second;
}

std::optional<size_t> RegistryHive::FindValue(size_t key, std::string_view name) const {
    const Index& index = m_valueIndex[key];
    const auto it = index.find(Folded(name));
    if (it == index.end()) return std::nullopt;
    return it->second;
}

// No duplicate check; callers must make sure the path is absent, or the index keeps the old
// position while a second key is appended.
void RegistryHive::AddKey(std::string path) {
    m_keyIndex.emplace(Folded(path), m_keys.size());
    m_keys.push_back(Key{std::move(path), {}, {}});
    m_valueIndex.emplace_back();
}

void RegistryHive::RebuildKeyIndex() {
    m_keyIndex.clear();
    for (size_t i = 0; i < m_keys.size(); ++i) m_keyIndex.emplace(Folded(m_keys[i].path), i);
}

void RegistryHive::RebuildValueIndex(size_t key) {
    Index& index = m_valueIndex[key];
    index.clear();
    const auto& values = m_keys[key].values;
    for (size_t i = 0; i < values.size(); ++i) index.emplace(Folded(values[i].first), i);
}

bool RegistryHive::HasKey(std::string_view path) const {
    return FindKey(path).has_value();
}

void RegistryHive::CreateKey(std::string_view path) {
    // Empty paths are ignored, and an existing key stops the recursion.
    if (path.empty() || HasKey(path)) return;
    const auto slash = path.rfind('\\');
    // Parents are created before the child, so they precede it in `m_keys`: "A\B\C" adds "A", then
    // "A\B", then "A\B\C".
    if (slash != std::string_view::npos) CreateKey(path.substr(0, slash));
    AddKey(std::string(path));
}

bool RegistryHive::DeleteKey(std::string_view path) {
    if (!HasKey(path)) return false;
    const std::string doomed(path);
    std::vector<Key> kept;
    std::vector<Index> keptIndex;
    for (size_t i = 0; i < m_keys.size(); ++i) {
        // The key and every descendant are dropped together with their value indexes. The value
        // indexes stay valid because they hold positions within their own key.
        if (IsAtOrBelow(m_keys[i].path, doomed)) continue;
        kept.push_back(std::move(m_keys[i]));
        keptIndex.push_back(std::move(m_valueIndex[i]));
    }
    m_keys = std::move(kept);
    m_valueIndex = std::move(keptIndex);
    // Key positions have shifted, so the path index is rebuilt from scratch.
    RebuildKeyIndex();
    return true;
}

std::optional<std::string> RegistryHive::Value(std::string_view path, std::string_view name) const {
    const auto key = FindKey(path);
    if (!key) return std::nullopt;
    const auto value = FindValue(*key, name);
    if (!value) return std::nullopt;
    return m_keys[*key].values[*value].second;
}

bool RegistryHive::SetValue(std::string_view path, std::string_view name, std::string_view value) {
    const auto key = FindKey(path);
    if (!key) return false;
    auto& values = m_keys[*key].values;
    // A text write clears any DWORD mark; SetDword puts it back after calling this.
    m_keys[*key].dwords.erase(Folded(name));
    if (const auto existing = FindValue(*key, name)) {
        // An existing value keeps its first-written name case; only its text changes.
        values[*existing].second = value;
        return true;
    }
    m_valueIndex[*key].emplace(Folded(name), values.size());
    values.emplace_back(std::string(name), std::string(value));
    return true;
}

bool RegistryHive::SetDword(std::string_view path, std::string_view name, uint32_t value) {
    // The number is stored as decimal text, for example 10 becomes "10".
    if (!SetValue(path, name, std::to_string(value))) return false;
    // The key must exist here, because SetValue just succeeded on it.
    m_keys[*FindKey(path)].dwords.insert(Folded(name));
    return true;
}

bool RegistryHive::IsDword(std::string_view path, std::string_view name) const {
    const auto key = FindKey(path);
    return key && m_keys[*key].dwords.contains(Folded(name));
}

bool RegistryHive::DeleteValue(std::string_view path, std::string_view name) {
    const auto key = FindKey(path);
    if (!key) return false;
    const auto value = FindValue(*key, name);
    if (!value) return false;
    auto& values = m_keys[*key].values;
    m_keys[*key].dwords.erase(Folded(name));
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(*value));
    // Erasing shifts the positions of later values, so this key's index is rebuilt.
    RebuildValueIndex(*key);
    return true;
}

}  // namespace vantrel
