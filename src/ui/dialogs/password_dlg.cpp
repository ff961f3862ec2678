/*
 * Builds a credentials prompt that names the host of the download address, with a user field and a
 * hidden password field. Ask is the entry point: it creates the dialog, prefills the user name,
 * runs it modally, and copies both fields out only on OK.
 */
#include "ui/dialogs/password_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QUrl>
#include <QVBoxLayout>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"

namespace vantrel::ui {

CPasswordDlg::CPasswordDlg(const LanguagePack& texts, const std::string& url, QWidget* parent)
    : QDialog(parent) {
    // Fetches a translated string from the language pack as a QString.
    const auto text = [&texts](int id) { return QString::fromStdString(texts.LoadLangString(id)); };
    setWindowTitle(QString::fromStdString(StringTable::Get(ids::kAppTitle)));
    // Only the host is shown, not the whole address; an address without a host leaves the prompt
    // naming no server.
    const QString host = QUrl(QString::fromStdString(url)).host();
    // Every "%1" in the translated prompt is replaced by the host.
    auto* prompt = new QLabel(text(ids::kCredentialsPrompt).replace(QStringLiteral("%1"), host));
    prompt->setWordWrap(true);
    m_pUser = new QLineEdit;
    m_pUser->setObjectName(QStringLiteral("user"));
    m_pPassword = new QLineEdit;
    m_pPassword->setObjectName(QStringLiteral("password"));
    m_pPassword->setEchoMode(QLineEdit::Password);
    auto* fields = new QFormLayout;
    fields->addRow(text(ids::kUserNameLabel), m_pUser);
    fields->addRow(text(ids::kPasswordLabel), m_pPassword);
    // Unlike the other small dialogs, no control numbers are set and TranslateDialog is not
    // called. The buttons take their labels from QDialogButtonBox.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Installing the layout on the dialog reparents the prompt, fields and buttons, which were
    // created without a parent, so the dialog owns them.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addLayout(fields);
    layout->addWidget(buttons);
}

bool CPasswordDlg::Ask(const LanguagePack& texts, const std::string& url, std::string& user,
                       std::string& password, QWidget* parent) {
    CPasswordDlg dialog(texts, url, parent);
    // Only the user name is prefilled; the password field always starts empty.
    dialog.m_pUser->setText(QString::fromStdString(user));
    if (dialog.exec() != QDialog::Accepted) return false;
    user = dialog.m_pUser->text().toStdString();
    // Both fields are copied even when left empty.
    password = dialog.m_pPassword->text().toStdString();
    return true;
}

}  // namespace vantrel::ui
