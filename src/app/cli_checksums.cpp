/*
 * Reads the md5 or sha1 digest that comes with a download address, either from a "--checksum"
 * value or from the part of an address-list line after a tab. It then adds the archive item's file
 * list as the digests' source. Split calls Parse on each line's digest text, and For is applied to
 * each address afterwards.
 */
#include "app/cli_checksums.h"

#include <algorithm>
#include <cctype>

#include "core/search/archive_query.h"
#include "core/text/ascii_text.h"

namespace vantrel::cli {

namespace {

bool IsHex(std::string_view text, size_t digits) {
    // The length must match exactly, so a trailing space or extra text fails. The cast to unsigned
    // char keeps isxdigit defined for bytes above 127.
    return text.size() == digits &&
           std::ranges::all_of(text, [](unsigned char c) { return std::isxdigit(c) != 0; });
}

}  // namespace

std::optional<FileChecksums> CliChecksums::Parse(std::string_view text) {
    FileChecksums checksums;
    // The prefix must be lower case. The digits are stored lowered, so upper- and lower-case hex
    // give the same digest.
    if (text.starts_with("md5=") && IsHex(text.substr(4), 32))
        checksums.strMd5 = LowerAscii(text.substr(4));
    else if (text.starts_with("sha1=") && IsHex(text.substr(5), 40))
        checksums.strSha1 = LowerAscii(text.substr(5));
    else
        return std::nullopt;
    return checksums;
}

std::vector<std::string> CliChecksums::Split(std::vector<std::string>& urls,
                                             std::vector<FileChecksums>& checksums) {
    std::vector<std::string> unreadable;
    checksums.resize(urls.size());
    for (size_t i = 0; i < urls.size(); ++i) {
        const size_t tab = urls[i].find('\t');
        if (tab == std::string::npos) continue;
        // A tab followed only by blanks leaves nothing to parse and counts as unreadable. An
        // unreadable line stays in `urls` whole.
        const size_t value = urls[i].find_first_not_of(" \t", tab);
        const auto parsed = value == std::string::npos
                                ? std::nullopt
                                : Parse(std::string_view(urls[i]).substr(value));
        if (!parsed) {
            unreadable.push_back(urls[i]);
            continue;
        }
        checksums[i] = *parsed;
        urls[i].erase(urls[i].find_last_not_of(" \t", tab) + 1);
    }
    return unreadable;
}

FileChecksums CliChecksums::For(const std::string& url, FileChecksums given,
                                const SearchSites& sites) {
    for (const SearchSite& site : sites.All()) {
        if (site.kind != SearchSite::Kind::Archive) continue;
        // The first archive site that yields a source wins, and the digests given stay as they
        // are.
        if (const auto source = ArchiveQuery::DigestSource(site.strRoot, url)) {
            given.strSourceUrl = source->strSourceUrl;
            given.strSourceName = source->strSourceName;
            break;
        }
    }
    return given;
}

}  // namespace vantrel::cli
