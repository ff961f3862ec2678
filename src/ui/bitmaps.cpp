/*
 * Loads the program's pictures from the Qt resource files, by number or by fixed name.
 */
#include "ui/bitmaps.h"

#include <QString>

namespace vantrel::ui {

QPixmap LoadBitmap(int id) {
    // The number is the file name, so 165 reads :/bitmaps/165.png.
    return QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(id));
}

QPixmap LoadToolBarPicture(int commandId) {
    return QPixmap(QStringLiteral(":/toolbar/%1.png").arg(commandId));
}

QPixmap LoadListImages() {
    return QPixmap(QStringLiteral(":/bitmaps/listimages.png"));
}

QPixmap LoadProgramIcon() {
    return QPixmap(QStringLiteral(":/icons/vantrel.png"));
}

}  // namespace vantrel::ui
