/*
 * Declares the splash painter; WriteAll saves through the writer given at construction.
 */
#pragma once

#include <QImage>

namespace vantrel::art {

class ArtWriter;

// The start-up picture.
class SplashArt {
public:
    explicit SplashArt(ArtWriter& writer) : m_writer(writer) {}

    void WriteAll();
    [[nodiscard]] static QImage DrawSplash();

private:
    ArtWriter& m_writer;
};

}  // namespace vantrel::art
