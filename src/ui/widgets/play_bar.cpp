/*
 * Builds the play bar's row of Play/Stop button, song name, position bar, time and volume slider,
 * and keeps the button in step with playback. The owner calls ShowPlaying when a song starts,
 * ShowTime as it plays and ShowStopped when it ends. Each of these sets m_bPlaying or the time,
 * then lets ShowButton pick the button's text, name and icon. Clicks and slider moves leave as
 * PlayStopPressed and VolumeChanged.
 */
#include "ui/widgets/play_bar.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSlider>
#include <QStyle>
#include <QToolButton>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "ui/qt_text.h"

namespace vantrel::ui {
namespace {

constexpr int kVolumeSteps = 100;
constexpr int kVolumeWidth = 90;

// "m:ss", as the play list shows lengths.
QString Clock(double seconds) {
    // Negative seconds become 0 and fractions are cut, so 125.9 seconds gives 125, shown as 2:05
    // with the seconds padded to two digits.
    const int whole = std::max(0, static_cast<int>(seconds));
    return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

PlayBar::PlayBar(const LanguagePack& language, QWidget* parent)
    : QWidget(parent),
      m_language(language),
      m_pPlayStop(new QToolButton(this)),
      m_pName(new QLabel(this)),
      m_pPosition(new QProgressBar(this)),
      m_pTime(new QLabel(this)),
      m_pVolume(new QSlider(Qt::Horizontal, this)) {
    setObjectName(QStringLiteral("playBar"));
    m_pPlayStop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A range of 1000 lets ShowTime place the bar in steps of a thousandth of the song.
    m_pPosition->setRange(0, 1000);
    m_pPosition->setTextVisible(false);
    m_pName->setTextFormat(Qt::PlainText);
    m_pVolume->setRange(0, kVolumeSteps);
    m_pVolume->setValue(kVolumeSteps);
    m_pVolume->setFixedWidth(kVolumeWidth);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(m_pPlayStop);
    layout->addWidget(m_pName);
    layout->addWidget(m_pPosition, 1);
    layout->addWidget(m_pTime);
    layout->addWidget(m_pVolume);
    connect(m_pPlayStop, &QToolButton::clicked, this, &PlayBar::PlayStopPressed);
    // The slider's 0 to 100 becomes 0.0 to 1.0 for listeners, so 45 sends 0.45.
    connect(m_pVolume, &QSlider::valueChanged, this,
            [this](int value) { emit VolumeChanged(static_cast<double>(value) / kVolumeSteps); });
    ShowStopped();
}

void PlayBar::ApplyLanguage() {
    const auto text = [this](int id) { return ToQt(m_language.LoadLangString(id)); };
    setAccessibleName(text(ids::kNamePlayBar));
    m_pPosition->setAccessibleName(text(ids::kNameListenPosition));
    m_pVolume->setAccessibleName(text(ids::kNameListenVolume));
    m_pTime->setAccessibleName(text(ids::kNameListenPosition));
    ShowButton();
}

void PlayBar::ShowPlaying(const QString& name) {
    m_bPlaying = true;
    m_pName->setText(name);
    m_pPosition->setValue(0);
    m_pTime->setText(Clock(0));
    ShowButton();
}

void PlayBar::ShowTime(double played, double length) {
    m_pTime->setText(length > 0 ? Clock(played) + QStringLiteral(" / ") + Clock(length)
                                : Clock(played));
    // The share played is capped at 1 so a time past the length just fills the bar: 30 of 120
    // seconds gives 0.25 × 1000 = 250. An unknown length of 0 leaves the bar empty.
    m_pPosition->setValue(
        length > 0 ? static_cast<int>(std::min(1.0, played / length) * m_pPosition->maximum()) : 0);
}

void PlayBar::ShowStopped() {
    m_bPlaying = false;
    m_pPosition->setValue(0);
    m_pTime->setText(QStringLiteral("-:--"));
    ShowButton();
}

void PlayBar::ShowButton() {
    const int id = m_bPlaying ? ids::kListenStop : ids::kListenPlay;
    m_pPlayStop->setText(ToQt(m_language.LoadLangString(id)));
    m_pPlayStop->setAccessibleName(m_pPlayStop->text());
    m_pPlayStop->setIcon(
        style()->standardIcon(m_bPlaying ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
}

}  // namespace vantrel::ui
