// Event sounds on a machine without a sound card or sound server: nothing plays, nothing is
// printed and the call does not wait.
#include "ui/desktop/sound_player.h"

#include <fcntl.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QtTest>
#include <cstdlib>
#include <filesystem>

#include "core/text/text_file.h"
#include "support/temp_dir.h"
#include "ui_fixture.h"

namespace {

// Any `/dev/snd` entry named `pcmC...` counts as a card. If the folder is missing, the error_code
// overload ends the loop instead of throwing, so the result is false.
bool MachineHasSoundCard() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/snd", error))
        if (entry.path().filename().string().starts_with("pcmC")) return true;
    return false;
}

// Sends what the process writes to stderr into a file until it goes.
class StderrCapture {
public:
    // Flushes first, so text buffered before the capture goes to the old stderr. The duplicate
    // kept in m_saved lets the destructor put the old stderr back.
    explicit StderrCapture(const std::filesystem::path& file)
        : m_saved(::dup(STDERR_FILENO)),
          m_file(::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)) {
        ::fflush(stderr);
        ::dup2(m_file, STDERR_FILENO);
    }
    ~StderrCapture() {
        ::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
        ::close(m_file);
    }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

private:
    int m_saved;
    int m_file;
};

}  // namespace

class SoundPlayerTest : public QObject {
    Q_OBJECT

private slots:
    void withoutCardOrServerPlaysNothingAndPrintsNothing() {
        if (MachineHasSoundCard()) QSKIP("this machine has a sound card");
        // The empty temporary folder doubles as the runtime folder, so no sound server socket can
        // be found there.
        vantrel::test::TempDir dir;
        ::unsetenv("PULSE_SERVER");
        ::setenv("XDG_RUNTIME_DIR", dir.Str().c_str(), 1);
        const auto log = dir.Path() / "stderr.txt";
        QElapsedTimer timer;
        timer.start();
        {
            // The capture ends with this scope, so the log is flushed and stderr restored before
            // it is read.
            StderrCapture capture(log);
            vantrel::ui::SoundPlayer player;
            player.PlaySync(dir.Str() + "/missing.wav");
            player.PlaySync(dir.Str() + "/missing.wav");
        }
        // Both calls together must finish well within five seconds.
        QVERIFY(timer.elapsed() < 5000);
        // An unreadable log compares unequal, so it cannot pass as empty.
        QCOMPARE(QString::fromStdString(vantrel::ReadTextFile(log).value_or("unreadable")),
                 QString());
    }
};

VANTREL_UI_TEST_MAIN(SoundPlayerTest)
#include "sound_player_test.moc"
