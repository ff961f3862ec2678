#pragma once

#include <QImage>

class QPainter;

namespace vantrel::art {

class ArtWriter;

// The program icon: the picture compiled into the program, the scalable icon of the desktop's
// icon theme and its pictures in the theme's usual sizes, all from one drawing.
class IconArt {
public:
    explicit IconArt(ArtWriter& writer) : m_writer(writer) {}

    void WriteAll();
    [[nodiscard]] static QImage DrawIcon(int size);
    // The icon as an SVG document.
    [[nodiscard]] static QByteArray DrawScalable();

private:
    // Paints the icon on a 64 by 64 canvas.
    static void Paint(QPainter& painter);

    ArtWriter& m_writer;
};

}  // namespace vantrel::art
