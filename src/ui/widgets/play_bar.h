#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QSlider;
class QToolButton;

namespace vantrel {
class LanguagePack;
}

namespace vantrel::ui {

// The bar under the found files that shows the song Listen plays: Play or Stop, how far it has
// played, the time played and the song's length, and the volume.
class PlayBar : public QWidget {
    Q_OBJECT

public:
    explicit PlayBar(const LanguagePack& language, QWidget* parent);

    void ApplyLanguage();
    // A song starts: its name, and Stop on the button.
    void ShowPlaying(const QString& name);
    // Seconds played and the song's length (0 while unknown).
    void ShowTime(double played, double length);
    // Nothing plays: Play on the button, the time cleared.
    void ShowStopped();

    [[nodiscard]] QToolButton& PlayStop() const { return *m_pPlayStop; }
    [[nodiscard]] QProgressBar& Position() const { return *m_pPosition; }
    [[nodiscard]] QLabel& Time() const { return *m_pTime; }
    [[nodiscard]] QSlider& Volume() const { return *m_pVolume; }

signals:
    // Play or Stop pressed.
    void PlayStopPressed();
    // 0 (silent) to 1 (full).
    void VolumeChanged(double volume);

private:
    void ShowButton();

    const LanguagePack& m_language;
    QToolButton* m_pPlayStop;
    QLabel* m_pName;
    QProgressBar* m_pPosition;
    QLabel* m_pTime;
    QSlider* m_pVolume;
    bool m_bPlaying = false;
};

}  // namespace vantrel::ui
