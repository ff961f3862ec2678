#pragma once

#include "core/events/questions.h"
#include "core/events/search_events.h"
#include "core/events/transfer_events.h"

namespace vantrel {

// Everything workers report to the main frame: a search's crawl reports, the transfers'
// notifications and the messages and questions for the user. The window implements it whole;
// each worker holds only the part it uses. The frame's handlers run on the UI thread.
// RunOnFrame, AskYesNo and AskCredentials run there while the calling worker waits; the crawl
// jobs of a search post their reports with PostToFrame and never wait. A transfer's
// notifications and ShowMessage need no answer and may be queued (see TransferEvents). A call
// that waits comes after everything the same worker sent before it. An implementation may drop
// every call once the frame has begun to close.
class FrameEvents : public SearchEvents, public TransferEvents, public Questions {};

}  // namespace vantrel
