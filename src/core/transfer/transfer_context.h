#pragma once

#include "core/events/frame_events.h"
#include "core/language/language_pack.h"
#include "core/transfer/transfer_options.h"

namespace vantrel {

// What every probe and download worker needs besides its request: where to report, the texts
// of the current language and the time limits. The frame keeps the first two alive until every
// worker has been joined.
struct TransferContext {
    FrameEvents& events;
    const LanguagePack& texts;
    TransferOptions options;
};

}  // namespace vantrel
