#pragma once

#include <QDialog>
#include <optional>

#include "core/search/search_sites.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;

namespace vantrel {
class LanguagePack;
}

namespace vantrel::ui {

// Adds a search site to the list or edits one, showing the address a test search would ask as
// the query address is typed. The site's kind decides what it asks: an HTML site its query
// address, page parameter and follow text; the Internet Archive and the music libraries their
// address root, and Jamendo the client id it sends. OK keeps the dialog open, with a warning,
// while the site is not usable or its name is another site's.
class CSiteDlg : public QDialog {
    Q_OBJECT

public:
    // The key words of the test search.
    static constexpr char kTestArtist[] = "Bj\xC3\xB6rk";
    static constexpr char kTestSong[] = "J\xC3\xB3ga";

    // `editing` is the index of the site to edit, or null for a new one.
    CSiteDlg(const LanguagePack& texts, const SearchSites& sites, std::optional<size_t> editing,
             QWidget* parent);

    // Shows the dialog; the site as the user left it, or null when they cancelled.
    static std::optional<SearchSite> Ask(const LanguagePack& texts, const SearchSites& sites,
                                         std::optional<size_t> editing, QWidget* parent);

    [[nodiscard]] SearchSite Site() const;

    void accept() override;

private:
    QLineEdit* AddField(QFormLayout& form, int labelId, const char* name, const std::string& value);
    void AddKindChoice(QFormLayout& form, SearchSite::Kind kind);
    [[nodiscard]] SearchSite::Kind Kind() const;
    // Shows the fields the chosen kind asks for and hides the others.
    void ShowKindFields();
    void ShowTestAddress();

    const LanguagePack& m_texts;
    const SearchSites& m_sites;
    const std::optional<size_t> m_editing;
    QFormLayout* m_pForm = nullptr;
    QComboBox* m_pKind = nullptr;
    QLabel* m_pTemplateHelp = nullptr;
    QLineEdit* m_pRoot = nullptr;
    QLineEdit* m_pClientId = nullptr;
    QLineEdit* m_pName = nullptr;
    QLineEdit* m_pHome = nullptr;
    QLineEdit* m_pTemplate = nullptr;
    QLineEdit* m_pPageParam = nullptr;
    QLineEdit* m_pFollow = nullptr;
    QCheckBox* m_pEnabled = nullptr;
    QLineEdit* m_pTestAddress = nullptr;
};

}  // namespace vantrel::ui
