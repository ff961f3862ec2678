#pragma once

#include <QDialog>
#include <QIcon>
#include <functional>
#include <string>
#include <vector>

class QComboBox;

namespace vantrel {
class LanguagePack;
class ProgramFolder;
}  // namespace vantrel

namespace vantrel::ui {

// Lists every language file with its flag and switches the whole interface on every selection
// change; OK keeps the chosen language, Cancel returns to the one of the dialog's opening.
class CSettingsDlg : public QDialog {
    Q_OBJECT

public:
    using LanguageChanged = std::function<void()>;

    CSettingsDlg(LanguagePack& language, const ProgramFolder& folder,
                 LanguageChanged languageChanged, QWidget* parent);

    [[nodiscard]] QComboBox& LanguageList() const { return *m_cbLanguage; }

    void reject() override;

private:
    void FillLanguageList(const ProgramFolder& folder);
    [[nodiscard]] static QIcon FlagImage(const std::string& path);
    void OnSelChange(int index);

    LanguagePack& m_language;
    LanguageChanged m_languageChanged;
    QComboBox* m_cbLanguage = nullptr;
    std::vector<std::string> m_astrLanguages;
    const std::string m_strOriginalLanguage;
};

}  // namespace vantrel::ui
