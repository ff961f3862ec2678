/*
 * Loads pictures from the compiled-in resources, building each resource path from the number it is
 * given.
 */
#include "ui/widgets/bitmaps.h"

#include <QString>

namespace vantrel::ui {

QPixmap LoadBitmap(int id) {
    return QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(id));
}

QIcon LoadToolBarIcon(int commandId) {
    QIcon icon;
    icon.addFile(QStringLiteral(":/toolbar/%1.png").arg(commandId));
    // The larger second file gives the icon a form to choose on a screen at twice the scale.
    icon.addFile(QStringLiteral(":/toolbar/%1@2x.png").arg(commandId));
    return icon;
}

QPixmap LoadListImages(int scale) {
    // Any scale other than 2 gets the normal strip.
    return QPixmap(scale == 2 ? QStringLiteral(":/bitmaps/listimages@2x.png")
                              : QStringLiteral(":/bitmaps/listimages.png"));
}

QPixmap LoadProgramIcon() {
    return QPixmap(QStringLiteral(":/icons/vantrel.png"));
}

}  // namespace vantrel::ui
