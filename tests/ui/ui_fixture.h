#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "support/temp_dir.h"
#include "ui/app_services.h"
#include "ui/main_frame.h"

namespace vantrel::test {

// A window program in a temporary program folder with its own configuration folder: no
// splash, no start sound, nothing outside the folder touched.
class UiFixture {
public:
    UiFixture();
    ~UiFixture();

    [[nodiscard]] std::string ProgramDir() const { return (m_dir.Path() / "program").string(); }
    [[nodiscard]] std::filesystem::path ConfigDir() const { return m_dir.Path() / "config"; }
    // Writes a file below the program folder.
    std::filesystem::path WriteProgramFile(const std::string& relative,
                                           const std::string& content) const;
    // Writes Language/<name>.ini with the section header and the given lines.
    void WriteLanguage(const std::string& name, const std::string& lines) const;

    // Picks the language whose list entry starts with the name's first letter in the Settings
    // dialog, as a person does with the keyboard, checks it is `listName` and presses OK.
    void SwitchLanguage(const QString& listName);

    ui::AppServices& Services();
    // Creates and shows the frame.
    ui::CMainFrame& StartFrame();
    ui::CMainFrame& Frame() { return *m_pFrame; }
    // Closes the frame the way the user does; returns after the close sequence.
    void CloseFrame();
    // After CloseFrame: starts the program again, with the same folders.
    ui::CMainFrame& RestartFrame();

private:
    TempDir m_dir;
    std::unique_ptr<ui::AppServices> m_pServices;
    std::unique_ptr<ui::CMainFrame> m_pFrame;
};

// Answers every message box that appears while it lives, also one opened from a nested event
// loop or after an asynchronous event: records its text and presses `answer` (or the box's
// first button when it has no such one).
class MessageBoxAnswerer : public QObject {
public:
    explicit MessageBoxAnswerer(QMessageBox::StandardButton answer = QMessageBox::Ok);

    QStringList texts;

private:
    QTimer m_timer;
    QMessageBox::StandardButton m_answer;
};

// Runs `act` once on the first modal window of type T to appear, from the event loop that
// shows it.
template <class T>
void WhenModal(std::function<void(T&)> act) {
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, act = std::move(act)] {
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (modal == nullptr) return;
        poll->stop();
        poll->deleteLater();
        act(*modal);
    });
    poll->start(5);
}

// One turn of the event loop: runs what is pending, or else waits for the next event, at most
// `longest`, so a caller that checks what another thread does sees it soon without spinning.
// (processEvents with a time limit never waits: a loop of those keeps a processor busy and
// takes it from the work being measured.)
void RunEventsTurn(std::chrono::milliseconds longest = std::chrono::milliseconds(10));
// Runs turns of the event loop until `done` holds; false once `bound` has passed.
bool RunEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds bound);

// What a list shows in a cell, and the cell's tip.
[[nodiscard]] QString CellText(const QAbstractItemView& view, int row, int column);
[[nodiscard]] QString CellTip(const QAbstractItemView& view, int row, int column = 0);
// The number of rows a list shows.
[[nodiscard]] int RowCount(const QAbstractItemView& view);

// Runs the test object with a QApplication whose compiled-in pictures are loaded.
int RunUiTest(int argc, char** argv, QObject& test);

}  // namespace vantrel::test

#define VANTREL_UI_TEST_MAIN(TestClass)                    \
    int main(int argc, char** argv) {                      \
        TestClass test;                                    \
        return vantrel::test::RunUiTest(argc, argv, test); \
    }
