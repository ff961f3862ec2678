#pragma once

#include <QIcon>
#include <QPixmap>

namespace vantrel::ui {

// The program's compiled-in pictures. A missing picture gives a null pixmap, which the window
// shows as an empty piece.
[[nodiscard]] QPixmap LoadBitmap(int id);
// A tool-bar picture with its twice-as-large form for screens at twice the scale.
[[nodiscard]] QIcon LoadToolBarIcon(int commandId);
// The list-image strip at its size (scale 1) or at twice its size (scale 2).
[[nodiscard]] QPixmap LoadListImages(int scale);
[[nodiscard]] QPixmap LoadProgramIcon();

}  // namespace vantrel::ui
