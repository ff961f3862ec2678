/*
 * Asks for a new name in one line edit prefilled with the current name. m_strName keeps the name
 * passed in until OK, when accept copies the edited text into it.
 */
#include "ui/dialogs/rename_dlg.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/control_id.h"
#include "ui/control_ids.h"
#include "ui/dialogs/dialog_controls.h"

namespace vantrel::ui {
namespace {

constexpr int kNameWidth = 260;

}  // namespace

CRenameDlg::CRenameDlg(const QString& name, const LanguagePack& language, QWidget* parent)
    : QDialog(parent), m_strName(name) {
    setWindowTitle(QStringLiteral("Rename"));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    QLabel* label = NewLabel(*this, dlg::kRenameLabel, "&Rename :");
    layout->addWidget(label);
    m_pName = new QLineEdit(name, this);
    // The buddy makes the label's &R shortcut focus the edit.
    label->setBuddy(m_pName);
    SetControlId(*m_pName, dlg::kRenameName);
    m_pName->setMinimumWidth(kNameWidth);
    layout->addWidget(m_pName);
    AddOkCancel(*this, *layout);
    TranslateDialog(*this, dlg::kRenameTemplate, language);
    // Selecting all before focusing lets the first keystroke replace the whole old name.
    m_pName->selectAll();
    m_pName->setFocus();
}

// Cancel never reaches here, so after Cancel m_strName still holds the name the dialog was opened
// with.
void CRenameDlg::accept() {
    m_strName = m_pName->text();
    QDialog::accept();
}

}  // namespace vantrel::ui
