#pragma once

#include <cstdint>
#include <string>

#include "core/transfer/file_checksums.h"

namespace vantrel {

// One probe or download. Each worker holds its own copy and hands it back with every
// notification, so the frame knows which row the notification is about.
struct TransferRequest {
    int32_t nListItem = 0;        // results-list row the transfer reports into
    int32_t nSlot = 0;            // download slot 0..499 (downloads only)
    int32_t nProgressColumn = 3;  // download-list column of the progress cell
    std::string strUrl{};           // the file's absolute address
    // strUrl's text after its last '/', decoded; or the name its site gave a file whose address
    // names none, made safe (see SafeMp3FileName).
    std::string strFileName{};
    // Set by the download slot table for each start, so a late notification of a cleared
    // download is never taken for the download that now holds the same slot.
    uint64_t nTransferId = 0;
    // The digests the downloaded file must have, when its site told them.
    FileChecksums checksums{};
    // The song's page at its site and its licence's address, when its site told them; a finished
    // download keeps them in its tag.
    std::string strPageUrl{};
    std::string strLicenceUrl{};
};

}  // namespace vantrel
