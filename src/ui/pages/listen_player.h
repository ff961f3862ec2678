#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

#include "core/events/listen_events.h"
#include "core/transfer/listen_stream.h"
#include "ui/app_services.h"

namespace vantrel::ui {

class PcmSource;
class PlayBar;

// Listen: one found file at a time played from the network into the services' sound output,
// the play bar kept in step. A second Listen stops the first; a missing sound device or a file
// that cannot be played is said in the status line and ends it at once. UI thread only, but
// for the stream's reports, which it queues to the UI thread.
class ListenPlayer : public QObject, public ListenEvents {
    Q_OBJECT

public:
    using StatusLine = std::function<void(const QString&)>;

    ListenPlayer(AppServices& services, PlayBar& bar, StatusLine status);
    ~ListenPlayer() override;

    void Listen(const QString& url, const QString& name);
    // Ends the song and its fetch; returns once nothing of it runs.
    void Stop();
    [[nodiscard]] bool Playing() const { return m_pStream != nullptr; }

    void ListenStarted(const PcmFormat& format, double lengthSeconds) override;
    void ListenFetched(const std::string& error) override;

private:
    void OnStarted(uint64_t song, const PcmFormat& format, double length);
    void OnFetchFailed(uint64_t song, const QString& error);
    void Tick();
    [[nodiscard]] QString Text(int id, const QString& first, const QString& second = {}) const;

    AppServices& m_services;
    PlayBar& m_bar;
    StatusLine m_status;
    std::unique_ptr<ListenStream> m_pStream;
    std::unique_ptr<PcmSource> m_pSource;
    PcmFormat m_format;
    double m_length = 0;
    QString m_strName;
    bool m_bSounding = false;  // the output plays
    // Which song the stream's reports are about; a report of a stopped song is dropped.
    std::atomic<uint64_t> m_song = 0;
    QTimer m_tick;  // the time played, and the end of the song
};

}  // namespace vantrel::ui
