#include "ui/desktop/sound_player.h"

#include <canberra.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>

namespace vantrel::ui {
namespace {

// Longest wait for one sound; the program's sounds last about a second.
constexpr auto kPlayBound = std::chrono::seconds(10);

// Shared between the waiting caller and the sound service's finish callback, which may run
// after a caller that gave up waiting has gone.
struct Finish {
    std::mutex mutex;
    std::condition_variable done;
    bool bDone = false;
};

void OnFinished(ca_context* /*context*/, uint32_t /*id*/, int /*error*/, void* userdata) {
    std::unique_ptr<std::shared_ptr<Finish>> owner(static_cast<std::shared_ptr<Finish>*>(userdata));
    const std::shared_ptr<Finish>& finish = *owner;
    std::lock_guard lock(finish->mutex);
    finish->bDone = true;
    finish->done.notify_all();
}

void OnIdleSoundFinished(ca_context* /*context*/, uint32_t /*id*/, int /*error*/, void* userdata) {
    std::unique_ptr<std::shared_ptr<std::atomic<bool>>> playing(
        static_cast<std::shared_ptr<std::atomic<bool>>*>(userdata));
    (*playing)->store(false);
}

// A sound card this user can play on: an ALSA playback device node, "pcmC<card>D<device>p",
// open for writing.
bool PlaybackDeviceExists() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("pcmC") && name.ends_with('p') &&
            ::access(entry.path().c_str(), W_OK) == 0)
            return true;
    }
    return false;
}

// A PulseAudio or PipeWire sound server the user can reach: one named in PULSE_SERVER, or
// the socket in the user's runtime folder.
bool SoundServerExists() {
    const char* server = std::getenv("PULSE_SERVER");
    if (server != nullptr && *server != '\0') return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = runtime != nullptr && *runtime != '\0'
                                   ? runtime
                                   : "/run/user/" + std::to_string(::getuid());
    std::error_code error;
    return std::filesystem::is_socket(folder + "/pulse/native", error);
}

}  // namespace

SoundPlayer::~SoundPlayer() {
    if (m_context != nullptr) ca_context_destroy(m_context);
}

bool SoundPlayer::Open() {
    if (m_context != nullptr) return true;
    if (m_bFailed) return false;
    // Without a sound card the sound library's ALSA back end fills the terminal with errors
    // at every sound; with neither a card nor a sound server there is nothing to play on.
    const bool device = PlaybackDeviceExists();
    if (!device && !SoundServerExists()) {
        m_bFailed = true;
        return false;
    }
    if (ca_context_create(&m_context) != CA_SUCCESS) {
        m_context = nullptr;
        m_bFailed = true;
        return false;
    }
    ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "Vantrel", nullptr);
    // A server without a local card (a remote or virtual one) is the only way out: the ALSA
    // back end is not tried.
    if (!device) ca_context_set_driver(m_context, "pulse");
    if (ca_context_open(m_context) != CA_SUCCESS) {
        ca_context_destroy(m_context);
        m_context = nullptr;
        m_bFailed = true;
    }
    return m_context != nullptr;
}

ca_proplist* SoundPlayer::SoundProperties(const std::string& path) {
    ca_proplist* props = nullptr;
    if (ca_proplist_create(&props) != CA_SUCCESS) return nullptr;
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error))
        ca_proplist_sets(props, CA_PROP_MEDIA_FILENAME, path.c_str());
    else
        ca_proplist_sets(props, CA_PROP_EVENT_ID, "bell");
    return props;
}

void SoundPlayer::PlaySync(const std::string& path) {
    if (!Open()) return;
    ca_proplist* props = SoundProperties(path);
    if (props == nullptr) return;
    auto finish = std::make_shared<Finish>();
    auto* userdata = new std::shared_ptr<Finish>(finish);
    const int result = ca_context_play_full(m_context, 0, props, OnFinished, userdata);
    ca_proplist_destroy(props);
    if (result != CA_SUCCESS) {
        delete userdata;  // the callback never runs for a sound that did not start
        return;
    }
    std::unique_lock lock(finish->mutex);
    finish->done.wait_for(lock, kPlayBound, [&] { return finish->bDone; });
}

void SoundPlayer::PlayIfIdle(const std::string& path) {
    if (m_pPlaying->exchange(true)) return;
    ca_proplist* props = Open() ? SoundProperties(path) : nullptr;
    if (props == nullptr) {
        m_pPlaying->store(false);
        return;
    }
    auto* userdata = new std::shared_ptr<std::atomic<bool>>(m_pPlaying);
    const int result = ca_context_play_full(m_context, 0, props, OnIdleSoundFinished, userdata);
    ca_proplist_destroy(props);
    if (result == CA_SUCCESS) return;
    delete userdata;
    m_pPlaying->store(false);
}

}  // namespace vantrel::ui
