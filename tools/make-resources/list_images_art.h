#pragma once

#include <QImage>

namespace vantrel::art {

class ArtWriter;

// The image strip shared by the page lists: six 43x16 images side by side on the grey that
// the lists treat as transparent, and the same strip drawn at twice the size for screens at
// twice the scale.
class ListImagesArt {
public:
    static constexpr int kImageWidth = 43;
    static constexpr int kImageCount = 6;
    static constexpr QRgb kMask = 0xff808080;

    explicit ListImagesArt(ArtWriter& writer) : m_writer(writer) {}

    void WriteAll();
    [[nodiscard]] static QImage Draw(int scale = 1);

private:
    ArtWriter& m_writer;
};

}  // namespace vantrel::art
