#include "core/transfer/existing_file_check.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "core/transfer/part_validators.h"
#include "core/transfer/target_file.h"

namespace vantrel {

std::optional<int64_t> ExistingFileCheck::AnnouncedSize(const HttpHead& head) {
    if (head.Encoded()) return std::nullopt;
    if (head.status == 206) {
        if (!head.contentRange) return std::nullopt;
        return head.contentRange->total;
    }
    if (head.status == 200) return head.contentLength;
    return std::nullopt;
}

Task<bool> ExistingFileCheck::IsComplete(HttpSession& session, std::string url, std::string path) {
    // Only a plain file can be the song: anything else is never fetched for.
    std::error_code error;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error)))
        co_return false;
    const auto size = std::filesystem::file_size(path, error);
    if (error || session.SetRequestHeaders({"Range: bytes=0-0"}) != CURLE_OK) co_return false;
    std::optional<int64_t> announced;
    HttpSession::Handlers handlers;
    handlers.headers = [&announced](const HttpHead& head) {
        announced = AnnouncedSize(head);
        return false;
    };
    const HttpAnswer answer = co_await session.Get(std::move(url), std::move(handlers));
    (void)session.SetRequestHeaders({});
    co_return answer.code == CURLE_OK&& announced&&* announced == static_cast<int64_t>(size);
}

// The validators go with their part, or alone when the part has already taken the song's name.
void ExistingFileCheck::RemoveLeftover(const std::string& partPath) {
    std::error_code error;
    if (TargetFile::RemoveUnlocked(partPath) || !std::filesystem::exists(partPath, error))
        PartValidators::Remove(partPath);
}

}  // namespace vantrel
