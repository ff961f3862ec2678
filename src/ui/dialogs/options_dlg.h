#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;
class QSpinBox;
class QVBoxLayout;

namespace vantrel {
class LanguagePack;
class Profile;
struct Settings;
}  // namespace vantrel

namespace vantrel::ui {

class CHistoryComboBox;

// Edits the music folder, the event sounds, the length of the key-word histories, how many
// downloads run at once and the speed limit they share, and clears the histories at once. OK
// keeps a music folder only when it exists or was created.
class COptionsDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kMaxHistoryLimit = 100;

    struct Values {
        std::string strMusicDir;
        bool bPlaySound = true;
        int32_t nMaxHistoryItems = 10;
        bool bShowNotices = true;
        int32_t nMaxDownloads = 4;
        int32_t nSpeedLimit = 0;  // KB a second, 0 for none
    };

    COptionsDlg(Values values, const LanguagePack& language, std::function<void()> clearHistory,
                QWidget* parent);

    // The values as the dialog ended with OK; those it was opened with after Cancel.
    [[nodiscard]] const Values& GetValues() const { return m_values; }

    // The Options command: shows the settings and, on OK, gives the music folder its trailing
    // '/', stores the values and trims both key-word boxes to the new length; true on OK, so
    // the caller applies the download limits at once. "Show notices" is the user's own, kept
    // in the per-user profile.
    static bool OnOptions(Settings& settings, Profile& profile, CHistoryComboBox& artist,
                          CHistoryComboBox& song, const LanguagePack& language,
                          std::function<void()> clearHistory, QWidget* parent);

    // Whether the user wants desktop notices; yes unless the profile says otherwise.
    [[nodiscard]] static bool ShowNotices(const Profile& profile);

    void accept() override;

private:
    void CreateControls();
    void AddDownloadRows(QVBoxLayout& layout);
    void OnBrowseMusicDir();
    // True when the typed folder may be kept; otherwise says why and restores the old one.
    [[nodiscard]] bool CheckMusicDir(const std::string& folder);

    const LanguagePack& m_language;
    std::function<void()> m_clearHistory;
    Values m_values;
    QLineEdit* m_pMusicDir = nullptr;
    QCheckBox* m_pPlaySound = nullptr;
    QCheckBox* m_pShowNotices = nullptr;
    QSpinBox* m_pMaxHistoryItems = nullptr;
    QSpinBox* m_pMaxDownloads = nullptr;
    QSpinBox* m_pSpeedLimit = nullptr;
};

}  // namespace vantrel::ui
