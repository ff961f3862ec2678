#pragma once

#include <QObject>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/playlist/music_files.h"
#include "core/playlist/song_tags.h"

namespace vantrel::ui {

// Reads the songs' tags on a thread of its own, one file at a time, and hands each file's tags
// to the UI thread; it never touches a widget. A new list of files replaces the files of the
// last one not read yet. The thread is stopped and joined when the worker goes.
class SongTagWorker : public QObject {
    Q_OBJECT

public:
    explicit SongTagWorker(QObject* parent = nullptr);
    ~SongTagWorker() override;
    SongTagWorker(const SongTagWorker&) = delete;
    SongTagWorker& operator=(const SongTagWorker&) = delete;

    // Ends the thread after the file it reads, if any; later lists are not read.
    void Stop();
    // Reads the tags of `files`, each found in `folder` (which ends in '/').
    void Read(const std::string& folder, const std::vector<MusicFile>& files);

signals:
    // A file's tags, empty ones when TagLib could not read it; on the UI thread.
    void TagsRead(const vantrel::MusicFile& file, const vantrel::SongTags& tags);

private:
    struct Job {
        std::string strPath;
        MusicFile file;
    };

    void Run(const std::stop_token& stop);

    std::mutex m_mutex;
    std::condition_variable_any m_wake;
    std::deque<Job> m_jobs;
    std::jthread m_thread;  // last: it starts once the queue exists and stops before it goes
};

}  // namespace vantrel::ui
