#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/runtime/task.h"
#include "core/transfer/http_session.h"
#include "core/transfer/response_head.h"

namespace vantrel {

// Tells whether a song file already in the music folder is the whole file at its address, by
// the size the server announces for that address: a GET of the first byte only ("Range:
// bytes=0-0") reads the size from the answer's Content-Range, or from the Content-Length of a
// server that answers with the whole file instead (its body is not read). A file whose size
// cannot be told (no answer, an encoded answer, no length) is never taken for complete.
class ExistingFileCheck {
public:
    // The whole file's size as `head` announces it; nothing when it does not.
    [[nodiscard]] static std::optional<int64_t> AnnouncedSize(const HttpHead& head);
    // True when the file at `path` holds as many bytes as the server announces for `url`. The
    // session's request headers are left empty.
    [[nodiscard]] static Task<bool> IsComplete(HttpSession& session, std::string url,
                                               std::string path);
    // Deletes a written file of the download that no download holds, with its validators, or
    // the validators alone: what a run left when it ended between the complete file's rename
    // and its clean-up.
    static void RemoveLeftover(const std::string& partPath);
};

}  // namespace vantrel
