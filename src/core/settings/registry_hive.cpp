#include "core/settings/registry_hive.h"

#include <algorithm>

namespace vantrel {
namespace {

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when `path` lies at or below `ancestor` in the key tree.
bool IsAtOrBelow(std::string_view path, std::string_view ancestor) {
    if (path.size() < ancestor.size() || !EqualsNoCase(path.substr(0, ancestor.size()), ancestor))
        return false;
    return path.size() == ancestor.size() || path[ancestor.size()] == '\\';
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldAscii(x) == FoldAscii(y);
           });
}

RegistryHive::RegistryHive() {
    m_keys.push_back(Key{"Software", {}});
}

RegistryHive::Key* RegistryHive::Find(std::string_view path) {
    auto it = std::find_if(m_keys.begin(), m_keys.end(),
                           [&](const Key& key) { return EqualsNoCase(key.path, path); });
    return it == m_keys.end() ? nullptr : &*it;
}

const RegistryHive::Key* RegistryHive::Find(std::string_view path) const {
    return const_cast<RegistryHive*>(this)->Find(path);
}

bool RegistryHive::HasKey(std::string_view path) const {
    return Find(path) != nullptr;
}

void RegistryHive::CreateKey(std::string_view path) {
    if (path.empty() || HasKey(path)) return;
    const auto slash = path.rfind('\\');
    if (slash != std::string_view::npos) CreateKey(path.substr(0, slash));
    m_keys.push_back(Key{std::string(path), {}});
}

bool RegistryHive::DeleteKey(std::string_view path) {
    if (!HasKey(path)) return false;
    const std::string doomed(path);
    std::erase_if(m_keys, [&](const Key& key) { return IsAtOrBelow(key.path, doomed); });
    return true;
}

std::optional<std::string> RegistryHive::Value(std::string_view path, std::string_view name) const {
    const Key* key = Find(path);
    if (key == nullptr) return std::nullopt;
    for (const auto& [valueName, text] : key->values)
        if (EqualsNoCase(valueName, name)) return text;
    return std::nullopt;
}

bool RegistryHive::SetValue(std::string_view path, std::string_view name, std::string_view value) {
    Key* key = Find(path);
    if (key == nullptr) return false;
    for (auto& [valueName, text] : key->values) {
        if (EqualsNoCase(valueName, name)) {
            text = value;
            return true;
        }
    }
    key->values.emplace_back(std::string(name), std::string(value));
    return true;
}

bool RegistryHive::DeleteValue(std::string_view path, std::string_view name) {
    Key* key = Find(path);
    if (key == nullptr) return false;
    return std::erase_if(key->values,
                         [&](const auto& value) { return EqualsNoCase(value.first, name); }) > 0;
}

}  // namespace vantrel
