/*
 * Opens an address through QDesktopServices and, when that fails, warns with a language text
 * filled in with the address.
 */
#include "ui/desktop/open_or_say.h"

#include <QDesktopServices>
#include <QUrl>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "ui/dialogs/dialog_controls.h"

namespace vantrel::ui {

bool OpenOrSay(QWidget* parent, const LanguagePack& language, const QUrl& url, int failureTextId) {
    if (QDesktopServices::openUrl(url)) return true;
    const QString where = url.isLocalFile() ? url.toLocalFile() : url.toString();
    ShowWarning(parent, FormatText(language.LoadLangString(failureTextId), {where.toStdString()}));
    return false;
}

}  // namespace vantrel::ui
