#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/search/search_sites.h"
#include "core/transfer/file_checksums.h"

namespace vantrel::cli {

// The digests each address of `vantrel-cli download` must give, as download tools take them:
// "--checksum=md5=HEX" (or "sha1=HEX") for the one address of the command line, and
// "URL<TAB>md5=HEX" lines in an address list. An address below an archive site's download path
// has its digests read from the item's file list when none is given.
class CliChecksums {
public:
    // "md5=HEX" or "sha1=HEX" with 32 or 40 hexadecimal digits; null for anything else.
    [[nodiscard]] static std::optional<FileChecksums> Parse(std::string_view text);

    // Splits "URL<TAB>md5=HEX" lines into the address and its digests, in place; the lines
    // whose checksum cannot be read, when there are any.
    [[nodiscard]] static std::vector<std::string> Split(std::vector<std::string>& urls,
                                                        std::vector<FileChecksums>& checksums);

    // The digests given for `url`, with the archive item's file list as their source when the
    // address is a download of one of the archive sites of `sites`.
    [[nodiscard]] static FileChecksums For(const std::string& url, FileChecksums given,
                                           const SearchSites& sites);
};

}  // namespace vantrel::cli
