#pragma once

#include <string>

struct ca_context;

namespace vantrel::ui {

// Plays event sounds through the desktop's sound service. A sound file that is missing plays
// the desktop's default event sound instead. Without a sound card or sound server the sound is
// skipped, silently: the sound library's complaints never reach the terminal.
class SoundPlayer {
public:
    SoundPlayer() = default;
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Returns when the sound has played (or could not be played).
    void PlaySync(const std::string& path);

private:
    // Opens the connection to the sound service once; false when there is none.
    bool Open();

    ca_context* m_context = nullptr;
    bool m_bFailed = false;
};

}  // namespace vantrel::ui
