#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/events/questions.h"
#include "core/events/transfer_events.h"
#include "core/language/language_pack.h"
#include "core/transfer/file_checksums.h"
#include "core/transfer/speed_limit.h"
#include "core/transfer/transfer_options.h"

namespace vantrel {

// What every probe and download worker needs besides its request: where to report, whom to
// tell and ask, the texts of the current language, the time limits and the speed limit
// downloads share (none when null), and how fresh digests are read from a file's digest source
// (none when null). The frame keeps the first three and the speed limit alive until every
// worker has been joined.
struct TransferContext {
    using DigestReader = std::optional<FileChecksums> (*)(std::string_view answer,
                                                          const std::string& name);

    TransferEvents& events;
    Questions& questions;
    const LanguagePack& texts;
    TransferOptions options;
    SpeedLimit* speedLimit = nullptr;
    DigestReader readDigests = nullptr;
};

}  // namespace vantrel
