#pragma once

#include <QBasicTimer>
#include <QDialog>

class QProgressBar;

namespace vantrel::ui {

// The start-up picture with a progress bar that fills in ten steps of a tenth of a second;
// it closes by itself on the eleventh tick, or at once on Escape.
class CSplashDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTickMs = 100;
    static constexpr int kSteps = 10;

    explicit CSplashDlg(QWidget* parent = nullptr);

    [[nodiscard]] int Progress() const;

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QProgressBar* m_pProgress = nullptr;
    QBasicTimer m_timer;
    int m_nTicks = 0;
};

}  // namespace vantrel::ui
