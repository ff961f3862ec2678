#pragma once

#include <string>

namespace vantrel {

struct PcmFormat;

// What a song played from the network reports, from the thread that fetched its bytes; the
// window queues each report to its own thread.
class ListenEvents {
public:
    virtual ~ListenEvents() = default;
    // The first frame arrived: the sound's format, and the song's length in seconds (0 while
    // unknown).
    virtual void ListenStarted(const PcmFormat& format, double lengthSeconds) = 0;
    // The fetch ended: every byte arrived (empty text), or it failed for the reason given.
    virtual void ListenFetched(const std::string& error) = 0;
};

}  // namespace vantrel
