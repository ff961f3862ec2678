/*
 * Picks the name a found file is listed under: the site's name when SafeMp3FileName accepts it,
 * else the name its address gives.
 */
#include "core/search/found_file.h"

#include "core/events/search_events.h"
#include "core/search/link_rules.h"
#include "core/text/safe_mp3_file_name.h"

namespace vantrel {

std::optional<std::string> FoundFileName(std::string_view link) {
    return Mp3FileName(link);
}

std::optional<std::string> FoundFileName(const FoundFile& file) {
    if (!file.strFileName.empty())
        if (auto name = SafeMp3FileName(file.strFileName)) return name;
    return Mp3FileName(file.strUrl);
}

// By default a full file reaches the frame as its address alone.
void SearchEvents::Mp3FileFound(const FoundFile& file) {
    Mp3LinkFound(file.strUrl);
}

}  // namespace vantrel
