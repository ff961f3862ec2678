#pragma once

#include <QImage>

namespace vantrel::art {

class ArtWriter;

// The image strip shared by the page lists: six 43x16 images side by side on the grey that
// the lists treat as transparent.
class ListImagesArt {
public:
    static constexpr int kImageWidth = 43;
    static constexpr int kImageCount = 6;
    static constexpr QRgb kMask = 0xff808080;

    explicit ListImagesArt(ArtWriter& writer) : m_writer(writer) {}

    void WriteAll();
    [[nodiscard]] static QImage Draw();

private:
    ArtWriter& m_writer;
};

}  // namespace vantrel::art
