/*
 * Shows a frameless splash picture with a progress bar laid over it. A basic timer, started on
 * first show, advances the bar by one step per tick and closes the dialog once the steps are used
 * up.
 */
#include "ui/dialogs/splash_dlg.h"

#include <QLabel>
#include <QProgressBar>
#include <QTimerEvent>

#include "ui/widgets/bitmaps.h"
#include "ui/control_id.h"
#include "ui/control_ids.h"

namespace vantrel::ui {
namespace {

constexpr QSize kSize(400, 290);
// The bar's place on the picture, in the dialog's own pixels.
constexpr QRect kProgressRect(112, 263, 283, 21);

}  // namespace

CSplashDlg::CSplashDlg(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setFixedSize(kSize);
    auto* picture = new QLabel(this);
    picture->setGeometry(0, 0, kSize.width(), kSize.height());
    picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    picture->setPixmap(LoadBitmap(bmp::kSplash));
    m_pProgress = new QProgressBar(this);
    SetControlId(*m_pProgress, ctrl::kSplashProgress);
    m_pProgress->setGeometry(kProgressRect);
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    m_pProgress->setTextVisible(false);
}

int CSplashDlg::Progress() const {
    return m_pProgress->value();
}

void CSplashDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The check keeps a second show event from restarting the timer.
    if (!m_timer.isActive()) m_timer.start(kTickMs, this);
}

void CSplashDlg::timerEvent(QTimerEvent* event) {
    // Timers other than this one go to the base class.
    if (event->timerId() != m_timer.timerId()) {
        QDialog::timerEvent(event);
        return;
    }
    ++m_nTicks;
    if (m_nTicks <= kSteps) {
        // Each tick adds 100 / kSteps, so ten ticks of 10 each reach exactly 100.
        m_pProgress->setValue(m_pProgress->value() + 100 / kSteps);
        return;
    }
    // The tick after the last step stops the timer and ends the dialog with result 0.
    m_timer.stop();
    done(0);
}

}  // namespace vantrel::ui
