/*
 * Opens the home page in the desktop's default browser.
 */
#include "ui/web_site.h"

#include <QDesktopServices>
#include <QUrl>

namespace vantrel::ui {

void WebSite::Visit() {
    QDesktopServices::openUrl(QUrl(QString::fromLatin1(kHomePage)));
}

}  // namespace vantrel::ui
