/*
 * Clears stale downloads from one folder. Sweep first lists the part files and ".info" sidecars by
 * name. It then deletes each part that is not in kept and that TargetFile::RemoveUnlocked can
 * remove, along with that part's sidecar. Last, it removes each sidecar whose part no longer
 * exists.
 */
#include "core/transfer/part_file_sweep.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

#include "core/transfer/part_validators.h"
#include "core/transfer/target_file.h"

namespace vantrel {
namespace {

constexpr std::string_view kPart = ".part";
constexpr std::string_view kInfo = ".info";

bool IsKey(std::string_view key) {
    const auto all = [key](auto test) {
        return std::all_of(key.begin(), key.end(),
                           [test](char c) { return test(static_cast<unsigned char>(c)) != 0; });
    };
    if (key.size() == 6) return all([](unsigned char c) { return std::isalnum(c); });
    if (key.size() == 16)
        return all([](unsigned char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
    return false;
}

}  // namespace

bool PartFileSweep::IsPartFileName(const std::string& name) {
    if (!name.starts_with('.') || !name.ends_with(kPart)) return false;
    const std::string_view stem(name.data(), name.size() - kPart.size());
    const auto dot = stem.rfind('.');
    // dot > 1 needs at least one name character after the leading dot. ".a.abc123.part" passes
    // with its dot at 2, while "..abc123.part" has its dot at 1 and fails.
    return dot != std::string_view::npos && dot > 1 && IsKey(stem.substr(dot + 1));
}

int PartFileSweep::Sweep(const std::filesystem::path& folder, const std::set<std::string>& kept) {
    std::error_code error;
    std::vector<std::filesystem::path> parts;
    std::vector<std::filesystem::path> infos;
    // With the error_code overload, an unreadable folder yields no entries and Sweep returns 0.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (IsPartFileName(name)) parts.push_back(entry.path());
        if (name.ends_with(kInfo) && IsPartFileName(name.substr(0, name.size() - kInfo.size())))
            infos.push_back(entry.path());
    }
    int removed = 0;
    for (const auto& part : parts) {
        // kept is matched against the exact path string the directory iterator gives.
        if (kept.contains(part.string()) || !TargetFile::RemoveUnlocked(part.string())) continue;
        PartValidators::Remove(part.string());
        ++removed;
    }
    for (const auto& info : infos) {
        const std::string part = info.string().substr(0, info.string().size() - kInfo.size());
        if (!std::filesystem::exists(part, error)) std::filesystem::remove(info, error);
    }
    return removed;
}

}  // namespace vantrel
