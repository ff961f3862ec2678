#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/transfer/response_head.h"

namespace vantrel {

// What identifies the file a written part belongs to: its address and the validators and length
// of the answer that started it. Kept in a small file beside the part, so that a later attempt,
// a later run of the window or `vantrel-cli` asks the server for the rest of that very file.
struct PartValidators {
    std::string url;
    std::string etag;  // strong ETags only: a weak one does not promise the same bytes
    std::string lastModified;
    std::optional<int64_t> length;

    [[nodiscard]] static PartValidators FromHead(const std::string& url, const HttpHead& head);
    // The If-Range value: the ETag, else the date; empty when there is neither.
    [[nodiscard]] std::string IfRange() const;

    // The file beside the part `partPath`.
    [[nodiscard]] static std::string SidecarPath(const std::string& partPath);
    [[nodiscard]] static std::optional<PartValidators> Load(const std::string& partPath);
    // Replaced atomically but not flushed: a crash costs at most the resume, as a part without
    // readable validators starts again from its first byte. False when it could not be written.
    [[nodiscard]] bool Save(const std::string& partPath) const;
    static void Remove(const std::string& partPath);
};

}  // namespace vantrel
