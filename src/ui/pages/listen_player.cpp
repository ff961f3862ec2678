/*
 * Plays one network stream at a time through the shared sound output. Listen stops any song,
 * raises the song counter and starts a ListenStream whose reports arrive from another thread.
 * ListenStarted and ListenFetched capture the counter and queue the work to the UI thread, where
 * OnStarted and OnFetchFailed drop the reports of an earlier or stopped song. OnStarted starts the
 * output over a PcmSource that reads the stream, and the timer then shows the time played and
 * stops at the end.
 */
#include "ui/pages/listen_player.h"

#include "core/language/string_table.h"
#include "ui/desktop/listen_output.h"
#include "ui/desktop/pcm_source.h"
#include "ui/qt_text.h"
#include "ui/widgets/play_bar.h"

namespace vantrel::ui {
namespace {

// The play bar's time and the end check run five times a second.
constexpr std::chrono::milliseconds kTickEvery{200};
// Seconds of sound a device may not count as played when it has played them all.
constexpr double kEndSlack = 0.05;

}  // namespace

ListenPlayer::ListenPlayer(AppServices& services, PlayBar& bar, StatusLine status)
    : m_services(services), m_bar(bar), m_status(std::move(status)) {
    m_tick.setInterval(kTickEvery);
    connect(&m_tick, &QTimer::timeout, this, &ListenPlayer::Tick);
    connect(&m_bar, &PlayBar::VolumeChanged, this,
            [this](double volume) { m_services.listenOutput->SetVolume(volume); });
}

ListenPlayer::~ListenPlayer() {
    Stop();
}

void ListenPlayer::Listen(const QString& url, const QString& name) {
    Stop();
    // A report still queued for the previous song now carries an older number and is dropped.
    ++m_song;
    m_strName = name;
    m_length = 0;
    m_pStream =
        std::make_unique<ListenStream>(m_services.language, m_services.transfers.options, *this);
    // The source exists before Start, so OnStarted can hand it to the output.
    m_pSource = std::make_unique<PcmSource>(*m_pStream, nullptr);
    m_bar.ShowPlaying(name);
    m_status(Text(ids::kListening, name));
    m_pStream->Start(url.toStdString());
}

// The output goes first, so nothing reads the stream while it ends.
void ListenPlayer::Stop() {
    m_tick.stop();
    // The output is stopped only if OnStarted had started it.
    if (m_bSounding) m_services.listenOutput->Stop();
    m_bSounding = false;
    if (m_pStream) m_pStream->Stop();
    m_pSource.reset();
    m_pStream.reset();
    m_bar.ShowStopped();
}

void ListenPlayer::ListenStarted(const PcmFormat& format, double lengthSeconds) {
    // Runs on the stream's thread, which is why m_song is atomic; the number is read when the
    // report is made.
    const uint64_t song = m_song;
    QMetaObject::invokeMethod(
        this, [this, song, format, lengthSeconds] { OnStarted(song, format, lengthSeconds); },
        Qt::QueuedConnection);
}

void ListenPlayer::ListenFetched(const std::string& error) {
    // A successful fetch needs no action here; Tick finds the end.
    if (error.empty()) return;
    const uint64_t song = m_song;
    QMetaObject::invokeMethod(
        this, [this, song, text = ToQt(error)] { OnFetchFailed(song, text); },
        Qt::QueuedConnection);
}

void ListenPlayer::OnStarted(uint64_t song, const PcmFormat& format, double length) {
    // Dropped when it belongs to an earlier song or the player was stopped in the meantime.
    if (song != m_song || !m_pStream) return;
    m_format = format;
    m_length = length;
    if (!m_services.listenOutput->Start(format, *m_pSource)) {
        const QString name = m_strName;
        Stop();
        m_status(Text(ids::kNoSoundDevice, name));
        return;
    }
    // Set only after the output has started, so Stop and Tick touch the output only then.
    m_bSounding = true;
    m_bar.ShowTime(0, m_length);
    m_tick.start();
}

void ListenPlayer::OnFetchFailed(uint64_t song, const QString& error) {
    if (song != m_song || !m_pStream) return;
    const QString name = m_strName;
    Stop();
    m_status(Text(ids::kListenFailed, name, error));
}

// The song has ended once all of it was decoded and the output has played what it was given.
void ListenPlayer::Tick() {
    if (!m_pStream || !m_bSounding) return;
    // PlayedUs is in microseconds: 3,500,000 gives 3.5 s.
    const double played = static_cast<double>(m_services.listenOutput->PlayedUs()) / 1e6;
    m_bar.ShowTime(played, m_length);
    // Seconds handed to the output, from bytes given over bytes per second: 1,764,000 bytes at
    // 176,400 bytes/s is 10 s.
    const double given =
        static_cast<double>(m_pSource->Given()) / static_cast<double>(m_format.BytesPerSecond());
    // Stopping waits until decoding has finished; being up to kEndSlack short still counts, so
    // 9.96 s played of 10 s given ends the song.
    if (m_pStream->Finished() && played + kEndSlack >= given) Stop();
}

QString ListenPlayer::Text(int id, const QString& first, const QString& second) const {
    return ToQt(FormatText(m_services.language.LoadLangString(id),
                           {first.toStdString(), second.toStdString()}));
}

}  // namespace vantrel::ui
