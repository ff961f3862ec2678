#include "core/transfer/part_validators.h"

#include <unistd.h>

#include <sstream>

#include "core/text/text_file.h"

namespace vantrel {

PartValidators PartValidators::FromHead(const std::string& url, const HttpHead& head) {
    PartValidators validators;
    validators.url = url;
    if (!head.etag.starts_with("W/")) validators.etag = head.etag;
    validators.lastModified = head.lastModified;
    validators.length = head.contentLength;
    return validators;
}

std::string PartValidators::IfRange() const {
    return etag.empty() ? lastModified : etag;
}

std::string PartValidators::SidecarPath(const std::string& partPath) {
    return partPath + ".info";
}

std::optional<PartValidators> PartValidators::Load(const std::string& partPath) {
    const std::optional<std::string> text = ReadTextFile(SidecarPath(partPath));
    if (!text) return std::nullopt;
    PartValidators validators;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (equals == std::string::npos) return std::nullopt;
        const std::string key = line.substr(0, equals);
        std::string value = line.substr(equals + 1);
        if (key == "url") {
            validators.url = std::move(value);
        } else if (key == "etag") {
            validators.etag = std::move(value);
        } else if (key == "last-modified") {
            validators.lastModified = std::move(value);
        } else if (key == "length") {
            validators.length = ResponseHead::ParseCount(value);
            if (!validators.length) return std::nullopt;
        }
    }
    if (validators.url.empty()) return std::nullopt;
    return validators;
}

bool PartValidators::Save(const std::string& partPath) const {
    std::string text = "url=" + url + "\netag=" + etag + "\nlast-modified=" + lastModified + "\n";
    if (length) text += "length=" + std::to_string(*length) + "\n";
    return ReplaceTextFile(SidecarPath(partPath), text);
}

// Most parts never had validators beside them. Looking first costs no lock on the folder, where
// an unlink of a missing name takes it like any change would, in the way of every download
// creating or renaming its file there at the same time.
void PartValidators::Remove(const std::string& partPath) {
    const std::string sidecar = SidecarPath(partPath);
    if (::access(sidecar.c_str(), F_OK) == 0) ::unlink(sidecar.c_str());
}

}  // namespace vantrel
