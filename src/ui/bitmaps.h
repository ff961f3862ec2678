#pragma once

#include <QPixmap>

namespace vantrel::ui {

// The program's compiled-in pictures. A missing picture gives a null pixmap, which the window
// shows as an empty piece.
[[nodiscard]] QPixmap LoadBitmap(int id);
[[nodiscard]] QPixmap LoadToolBarPicture(int commandId);
[[nodiscard]] QPixmap LoadListImages();
[[nodiscard]] QPixmap LoadProgramIcon();

}  // namespace vantrel::ui
