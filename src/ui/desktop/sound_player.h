#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "ui/desktop/event_sounds.h"

struct ca_context;
struct ca_proplist;

namespace vantrel::ui {

// Plays event sounds through the desktop's sound service. A sound file that is missing plays
// the desktop's default event sound instead. Without a sound card or sound server the sound is
// skipped, silently: the sound library's complaints never reach the terminal.
class SoundPlayer final : public EventSounds {
public:
    SoundPlayer() = default;
    ~SoundPlayer() override;
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    void PlaySync(const std::string& path) override;
    void PlayIfIdle(const std::string& path) override;

private:
    // Opens the connection to the sound service once; false when there is none.
    bool Open();
    // The properties that name the sound: its file, or the default event sound when missing.
    [[nodiscard]] static ca_proplist* SoundProperties(const std::string& path);

    ca_context* m_context = nullptr;
    bool m_bFailed = false;
    // Set while a sound started by PlayIfIdle plays; the service's finish callback, which may
    // run on its own thread after the player has gone, clears it.
    std::shared_ptr<std::atomic<bool>> m_pPlaying = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace vantrel::ui
