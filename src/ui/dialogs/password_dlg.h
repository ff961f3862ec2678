#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

namespace vantrel {
class LanguagePack;
}

namespace vantrel::ui {

// Asks for the user name and password that a server (or proxy) wants for a download; the
// password is typed hidden.
class CPasswordDlg : public QDialog {
    Q_OBJECT

public:
    CPasswordDlg(const LanguagePack& texts, const std::string& url, QWidget* parent);

    // Shows the dialog; false when the user cancels, and the strings are left as they were.
    static bool Ask(const LanguagePack& texts, const std::string& url, std::string& user,
                    std::string& password, QWidget* parent);

private:
    QLineEdit* m_pUser = nullptr;
    QLineEdit* m_pPassword = nullptr;
};

}  // namespace vantrel::ui
