#pragma once

#include <string>

namespace vantrel::ui {

// The window's event sounds. Tests put a stand-in here that counts what would have played.
class EventSounds {
public:
    virtual ~EventSounds() = default;

    // Returns when the sound has played (or could not be played).
    virtual void PlaySync(const std::string& path) = 0;
    // Starts the sound and returns at once; skipped while the previous sound started this way
    // still plays, so a burst of events never queues up a burst of sounds.
    virtual void PlayIfIdle(const std::string& path) = 0;
};

}  // namespace vantrel::ui
