#pragma once

#include <QKeySequence>
#include <QObject>
#include <functional>

class QKeyEvent;
class QWidget;

namespace vantrel::ui {

// The frame's accelerator table: F2, F5, Ctrl+Tab and Ctrl+Q give their commands, F1 asks for
// help and Escape stops the search, whatever control of the window has the focus, before that
// control sees the key. Enter starts a search only from the key-word boxes and the button (a
// list acts on its row); Delete gives its command only while the play list has the focus. Keys
// typed in menus and dialogs are left alone.
class AcceleratorFilter : public QObject {
    Q_OBJECT

public:
    using Dispatch = std::function<void(int commandId)>;

    AcceleratorFilter(QWidget& window, Dispatch dispatch);
    ~AcceleratorFilter() override;

    // The command of a key, or 0 when the key is no accelerator.
    [[nodiscard]] static int CommandOf(const QKeyEvent& key);
    // The key a menu shows beside a command; empty when it has none.
    [[nodiscard]] static QKeySequence KeyOf(int commandId);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    Dispatch m_dispatch;
};

}  // namespace vantrel::ui
