/*
 * Builds the language settings dialog: a combo box lists each .ini file of the language folder by
 * its stem, upper-cased and with a flag icon, and each selection change switches the shared
 * LanguagePack, retranslates the dialog and calls the caller's callback. The language in force at
 * construction is kept so that Cancel can restore it, while OK goes through the inherited accept
 * and keeps whatever was last chosen.
 */
#include "ui/dialogs/settings_dlg.h"

#include <QBitmap>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <algorithm>
#include <filesystem>

#include "core/app/program_folder.h"
#include "core/language/language_pack.h"
#include "core/text/ascii_text.h"
#include "ui/control_id.h"
#include "ui/control_ids.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/widgets/bitmaps.h"

namespace vantrel::ui {
namespace {

namespace fs = std::filesystem;

constexpr QSize kFlagSize(16, 16);
constexpr int kListWidth = 220;

// The names of the language files, ordered without regard to case.
std::vector<std::string> LanguageNames(const std::string& languageDir) {
    std::vector<std::string> names;
    // A missing or unreadable folder sets this error and leaves the iterator at its end, so the
    // list comes back empty instead of throwing.
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(languageDir, error)) {
        std::error_code ignored;
        // An entry whose type cannot be read counts as not a directory and is judged by its
        // extension alone, matched in any case, so both english.ini and German.INI are listed.
        if (entry.is_directory(ignored) ||
            !SameAsciiNoCase(entry.path().extension().string(), ".ini"))
            continue;
        names.push_back(entry.path().stem().string());
    }
    // Comparing lower-cased copies puts "english" before "German", where a plain comparison would
    // put every capitalised name first.
    std::ranges::sort(names, [](const std::string& a, const std::string& b) {
        return LowerAscii(a) < LowerAscii(b);
    });
    return names;
}

}  // namespace

CSettingsDlg::CSettingsDlg(LanguagePack& language, const ProgramFolder& folder,
                           LanguageChanged languageChanged, QWidget* parent)
    : QDialog(parent),
      m_language(language),
      m_languageChanged(std::move(languageChanged)),
      m_strOriginalLanguage(language.Language()) {
    setWindowTitle(QStringLiteral("S e t t i n g"));
    auto* layout = new QHBoxLayout(this);
    // The fixed-size constraint lets the window resize itself to fit the texts each language
    // brings.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* group = new QGroupBox(QStringLiteral("Language"), this);
    SetControlId(*group, dlg::kLanguageGroup);
    auto* groupLayout = new QVBoxLayout(group);
    m_cbLanguage = new QComboBox(group);
    SetControlId(*m_cbLanguage, dlg::kLanguageList);
    m_cbLanguage->setIconSize(kFlagSize);
    m_cbLanguage->setMinimumWidth(kListWidth);
    groupLayout->addWidget(m_cbLanguage);
    groupLayout->addStretch(1);
    layout->addWidget(group, 1);
    auto* buttons = new QVBoxLayout;
    AddOkCancel(*this, *buttons);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    // The list is filled under a signal blocker and before the selection signal is connected, so
    // setting the starting entry is not taken as a user's change that reloads the language.
    FillLanguageList(folder);
    connect(m_cbLanguage, &QComboBox::currentIndexChanged, this,
            [this](int index) { OnSelChange(index); });
    // Translation comes last, once every control carrying a control id exists.
    TranslateDialog(*this, dlg::kSettingsTemplate, m_language);
}

void CSettingsDlg::FillLanguageList(const ProgramFolder& folder) {
    const QSignalBlocker blocker(m_cbLanguage);
    m_astrLanguages = LanguageNames(folder.LanguageDir());
    for (const std::string& name : m_astrLanguages)
        m_cbLanguage->addItem(FlagImage(folder.FlagsDir() + name + ".bmp"),
                              QString::fromStdString(name).toUpper());
    // The opening language is matched without regard to case; when no file matches, index -1
    // leaves the list with no entry selected.
    const auto current = std::ranges::find_if(m_astrLanguages, [this](const std::string& name) {
        return SameAsciiNoCase(name, m_strOriginalLanguage);
    });
    m_cbLanguage->setCurrentIndex(current == m_astrLanguages.end()
                                      ? -1
                                      : static_cast<int>(current - m_astrLanguages.begin()));
}

// The flag file, or the built-in flag when it is missing or unreadable; black is transparent.
QIcon CSettingsDlg::FlagImage(const std::string& path) {
    std::error_code error;
    QPixmap flag;
    // A failed check or load leaves the pixmap null, and that is what selects the built-in flag.
    if (fs::is_regular_file(path, error)) flag.load(QString::fromStdString(path));
    if (flag.isNull()) flag = LoadBitmap(bmp::kBuiltInFlag);
    // Black pixels of whichever image was chosen become see-through.
    flag.setMask(flag.createMaskFromColor(Qt::black));
    return QIcon(flag);
}

void CSettingsDlg::OnSelChange(int index) {
    // Index -1 arrives when the list has no current entry; nothing changes then.
    if (index < 0 || static_cast<size_t>(index) >= m_astrLanguages.size()) return;
    m_language.SetLanguage(m_astrLanguages[static_cast<size_t>(index)]);
    TranslateDialog(*this, dlg::kSettingsTemplate, m_language);
    // The callback runs after the dialog itself is retranslated, so the rest of the interface
    // follows the same language.
    m_languageChanged();
}

void CSettingsDlg::reject() {
    // The opening language is set again and the callback runs even when the selection was never
    // changed.
    m_language.SetLanguage(m_strOriginalLanguage);
    m_languageChanged();
    QDialog::reject();
}

}  // namespace vantrel::ui
