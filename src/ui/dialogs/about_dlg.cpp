/*
 * Lays out the About box as a grid. The scaled program icon spans three rows on the left. On the
 * right are the bold name with the translated version line, a fixed description and a clickable
 * home-page link. Only OK is offered, and the dialog is then translated through its control
 * numbers.
 */
#include "ui/dialogs/about_dlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/app/project_identity.h"
#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "ui/widgets/bitmaps.h"
#include "ui/control_ids.h"
#include "ui/dialogs/dialog_controls.h"
#include "ui/desktop/web_site.h"

namespace vantrel::ui {
namespace {

constexpr int kIconSize = 48;

}  // namespace

CAboutDlg::CAboutDlg(const LanguagePack& language, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("About %1").arg(QString::fromUtf8(identity::kName)));
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* grid = new QGridLayout;
    auto* icon = new QLabel(this);
    // KeepAspectRatio fits an icon that is not square inside 48 by 48 instead of stretching it.
    icon->setPixmap(LoadProgramIcon().scaled(kIconSize, kIconSize, Qt::KeepAspectRatio,
                                             Qt::SmoothTransformation));
    grid->addWidget(icon, 0, 0, 3, 1, Qt::AlignTop);
    // The wording around the version comes from the language pack, with identity::kVersion passed
    // to FormatText as its argument.
    const std::string version =
        FormatText(language.LoadLangString(ids::kVersion), {identity::kVersion});
    auto* name =
        new QLabel(QStringLiteral("<b>%1</b> %2")
                       .arg(QString::fromUtf8(identity::kName), QString::fromStdString(version)),
                   this);
    grid->addWidget(name, 0, 1);
    grid->addWidget(
        NewLabel(*this, dlg::kAboutText, "Finds MP3 files on the web and downloads them."), 1, 1);
    const QString address = QString::fromLatin1(WebSite::kHomePage);
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%1</a>").arg(address), this);
    // Opening external links makes a click hand the address to the desktop's browser.
    link->setOpenExternalLinks(true);
    grid->addWidget(link, 2, 1);
    grid->setHorizontalSpacing(16);
    layout->addLayout(grid);
    // false leaves out Cancel, as there is nothing to cancel here.
    AddOkCancel(*this, *layout, false);
    TranslateDialog(*this, dlg::kAboutTemplate, language);
}

}  // namespace vantrel::ui
