/*
 * Runs the Options dialog. OnOptions fills a Values record from Settings and the profile, and the
 * constructor builds the controls and loads them from it. accept checks the typed music folder and
 * copies the controls back into m_values. OnOptions then writes those values to Settings, both
 * history boxes and the profile. The notice choice lives in the profile's Notices section as "1"
 * or "0"; everything else lives in Settings.
 */
#include "ui/dialogs/options_dlg.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <filesystem>

#include "core/app/user_folders.h"
#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "core/playlist/music_folder.h"
#include "core/settings/profile.h"
#include "core/settings/settings_store.h"
#include "ui/control_id.h"
#include "ui/control_ids.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/widgets/history_combo_box.h"

namespace vantrel::ui {
namespace {

constexpr int kFolderWidth = 260;
constexpr std::string_view kNoticesSection = "Notices";
constexpr std::string_view kShowNoticesEntry = "Show";

}  // namespace

// CreateControls must run before the controls are filled. TranslateDialog runs last, so translated
// texts and the final size replace the English defaults.
COptionsDlg::COptionsDlg(Values values, const LanguagePack& language,
                         std::function<void()> clearHistory, QWidget* parent)
    : QDialog(parent),
      m_language(language),
      m_clearHistory(std::move(clearHistory)),
      m_values(std::move(values)) {
    setWindowTitle(QStringLiteral("Options"));
    CreateControls();
    m_pMusicDir->setText(QString::fromStdString(m_values.strMusicDir));
    m_pPlaySound->setChecked(m_values.bPlaySound);
    m_pShowNotices->setChecked(m_values.bShowNotices);
    m_pMaxHistoryItems->setValue(m_values.nMaxHistoryItems);
    m_pMaxDownloads->setValue(m_values.nMaxDownloads);
    m_pSpeedLimit->setValue(m_values.nSpeedLimit);
    // The special text is shown in place of the box's minimum, 0, so a limit of 0 reads as "no
    // limit" in the user's language.
    m_pSpeedLimit->setSpecialValueText(
        QString::fromStdString(language.LoadLangString(ids::kNoSpeedLimit)));
    TranslateDialog(*this, dlg::kOptionsTemplate, language);
}

void COptionsDlg::CreateControls() {
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Each group box is a direct child of the dialog, which is what lets TranslateDialog reach the
    // controls inside it.
    auto* general = new QGroupBox(QStringLiteral("General Options"), this);
    SetControlId(*general, dlg::kGeneralGroup);
    auto* generalLayout = new QVBoxLayout(general);
    m_pPlaySound = new QCheckBox(QStringLiteral("Play Sounds"), general);
    SetControlId(*m_pPlaySound, dlg::kPlaySounds);
    generalLayout->addWidget(m_pPlaySound);
    m_pShowNotices = new QCheckBox(QStringLiteral("Show notices"), general);
    SetControlId(*m_pShowNotices, dlg::kShowNotices);
    generalLayout->addWidget(m_pShowNotices);
    layout->addWidget(general);

    auto* music = new QGroupBox(QStringLiteral("Music Download Directory"), this);
    SetControlId(*music, dlg::kMusicDirGroup);
    auto* musicLayout = new QHBoxLayout(music);
    m_pMusicDir = new QLineEdit(music);
    SetControlId(*m_pMusicDir, dlg::kMusicDir);
    m_pMusicDir->setMinimumWidth(kFolderWidth);
    musicLayout->addWidget(m_pMusicDir, 1);
    QPushButton* browse = NewButton(*music, dlg::kBrowseMusicDir, ".....");
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowseMusicDir(); });
    musicLayout->addWidget(browse);
    layout->addWidget(music);

    auto* clearRow = new QHBoxLayout;
    QPushButton* clear = NewButton(*this, dlg::kClearLastSearches, "&Clear Last Searches");
    // The histories are cleared the moment the button is clicked, so a later Cancel does not bring
    // them back.
    connect(clear, &QPushButton::clicked, this, [this] { m_clearHistory(); });
    clearRow->addWidget(clear);
    clearRow->addStretch(1);
    layout->addLayout(clearRow);

    auto* historyRow = new QHBoxLayout;
    QLabel* historyLabel = NewLabel(*this, dlg::kMaxHistoryLabel, "Recent search list contains:");
    historyRow->addWidget(historyLabel);
    m_pMaxHistoryItems = new QSpinBox(this);
    SetControlId(*m_pMaxHistoryItems, dlg::kMaxHistoryItems);
    // 0 is allowed, letting the user keep no recent searches at all.
    m_pMaxHistoryItems->setRange(0, kMaxHistoryLimit);
    historyLabel->setBuddy(m_pMaxHistoryItems);
    historyRow->addWidget(m_pMaxHistoryItems);
    historyRow->addStretch(1);
    layout->addLayout(historyRow);
    AddDownloadRows(*layout);

    AddOkCancel(*this, *layout);
}

void COptionsDlg::AddDownloadRows(QVBoxLayout& layout) {
    // Builds one label and spin-box row. The buddy makes the label's & shortcut focus the box, as
    // in "&Downloads at once:", where Alt+D focuses the count.
    const auto addRow = [&](int labelId, const char* text, int boxId, int low, int high) {
        auto* row = new QHBoxLayout;
        QLabel* label = NewLabel(*this, labelId, text);
        row->addWidget(label);
        auto* box = new QSpinBox(this);
        SetControlId(*box, boxId);
        box->setRange(low, high);
        label->setBuddy(box);
        row->addWidget(box);
        row->addStretch(1);
        layout.addLayout(row);
        return box;
    };
    m_pMaxDownloads = addRow(dlg::kMaxDownloadsLabel, "&Downloads at once:", dlg::kMaxDownloads,
                             Settings::kMinDownloads, Settings::kMaxDownloads);
    // The low end of 0 is what makes the "no limit" special text apply.
    m_pSpeedLimit = addRow(dlg::kSpeedLimitLabel, "Speed &limit (KB/s):", dlg::kSpeedLimit, 0,
                           Settings::kMaxSpeedLimit);
}

void COptionsDlg::OnBrowseMusicDir() {
    // An empty result means the user cancelled the folder picker, so the typed text is kept.
    const QString folder = QFileDialog::getExistingDirectory(this, QString(), m_pMusicDir->text());
    if (!folder.isEmpty()) m_pMusicDir->setText(folder);
}

// Checks in order: an empty box is refused, an existing folder is kept, and otherwise the user is
// asked whether to create it. The error_code overloads turn filesystem failures into a false
// result instead of exceptions.
bool COptionsDlg::CheckMusicDir(const std::string& folder) {
    namespace fs = std::filesystem;
    const QString old = QString::fromStdString(m_values.strMusicDir);
    if (m_pMusicDir->text().trimmed().isEmpty()) {
        // The warning names the old folder, which the box then shows again.
        ShowWarning(this, FormatText(m_language.LoadLangString(ids::kMusicDirEmpty),
                                     {m_values.strMusicDir}));
        m_pMusicDir->setText(old);
        return false;
    }
    std::error_code error;
    if (fs::is_directory(folder, error)) return true;
    // Declining returns false, so accept returns early and the dialog stays open with the typed
    // text.
    if (!AskYesNo(this, FormatText(m_language.LoadLangString(ids::kCreateFolder), {folder})))
        return false;
    (void)fs::create_directories(folder, error);
    // The result of create_directories is not used. This check decides, so a folder that exists by
    // now counts whoever made it.
    if (fs::is_directory(folder, error)) return true;
    ShowWarning(this, FormatText(m_language.LoadLangString(ids::kFolderNotCreated), {folder}));
    return false;
}

// A folder typed as "~/Music" means the one in the home folder; a relative one is refused, as
// it would mean a different folder for every place the program is started from.
void COptionsDlg::accept() {
    const std::string typed = m_pMusicDir->text().trimmed().toStdString();
    const std::optional<std::string> absolute =
        AbsoluteMusicDir(typed, UserFolders::FromEnvironment().Home());
    // An empty box passes this check on purpose, so CheckMusicDir can report it as empty and
    // restore the old folder.
    if (!typed.empty() && !absolute) {
        ShowWarning(this,
                    FormatText(m_language.LoadLangString(ids::kMusicDirNotAbsolute), {typed}));
        return;
    }
    const std::string folder = absolute.value_or(typed);
    // The box shows the expanded form, so the user sees the folder that is actually checked and
    // kept.
    if (absolute) m_pMusicDir->setText(QString::fromStdString(folder));
    if (!CheckMusicDir(folder)) return;
    // The braces fill Values in field order, with history before notices and unlike the order the
    // constructor loads them. Reordering the struct's fields would silently swap these values.
    m_values = {folder,
                m_pPlaySound->isChecked(),
                m_pMaxHistoryItems->value(),
                m_pShowNotices->isChecked(),
                m_pMaxDownloads->value(),
                m_pSpeedLimit->value()};
    QDialog::accept();
}

bool COptionsDlg::OnOptions(Settings& settings, Profile& profile, CHistoryComboBox& artist,
                            CHistoryComboBox& song, const LanguagePack& language,
                            std::function<void()> clearHistory, QWidget* parent) {
    // The initial values are built in the same field order: five from Settings, plus ShowNotices
    // read from the profile.
    COptionsDlg dialog({settings.m_strMusicDir, settings.m_bPlaySound, settings.m_nMaxHistoryItems,
                        ShowNotices(profile), settings.m_nMaxDownloads, settings.m_nSpeedLimit},
                       language, std::move(clearHistory), parent);
    // On Cancel nothing is written back, though the histories may already have been cleared by the
    // button.
    if (dialog.exec() != QDialog::Accepted) return false;
    const Values& values = dialog.GetValues();
    settings.m_strMusicDir = values.strMusicDir;
    // For example, "/data/mp3" is stored as "/data/mp3/", while "/data/mp3/" is left as it is.
    if (!settings.m_strMusicDir.ends_with('/')) settings.m_strMusicDir += '/';
    settings.m_nMaxHistoryItems = values.nMaxHistoryItems;
    // Both key-word boxes take the new length at once, not only the stored setting.
    artist.SetMaxHistoryItems(values.nMaxHistoryItems);
    song.SetMaxHistoryItems(values.nMaxHistoryItems);
    settings.m_bPlaySound = values.bPlaySound;
    settings.m_nMaxDownloads = values.nMaxDownloads;
    settings.m_nSpeedLimit = values.nSpeedLimit;
    // Writes "1" or "0", the pair ShowNotices reads back.
    profile.WriteProfileString(kNoticesSection, kShowNoticesEntry, values.bShowNotices ? "1" : "0");
    return true;
}

bool COptionsDlg::ShowNotices(const Profile& profile) {
    // A missing entry defaults to "1", and any stored value but "0" means yes.
    return profile.GetProfileString(kNoticesSection, kShowNoticesEntry, "1") != "0";
}

}  // namespace vantrel::ui
