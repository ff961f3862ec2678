#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

class QWidget;

namespace vantrel::ui {

// Holds back the repaints of a window while worker reports arrive in bursts. The first change
// of a burst turns the window's updates off; after a short interval they come back on with one
// repaint of everything that changed. A list that gains thousands of rows a second then repaints
// ten times a second instead of once per row, and the UI thread keeps up with the workers.
class UpdateThrottle : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kInterval{100};

    explicit UpdateThrottle(QWidget& window);

    // Something in the window changed.
    void Touch();

private:
    void Release();

    QWidget& m_window;
    QTimer m_timer;
};

}  // namespace vantrel::ui
