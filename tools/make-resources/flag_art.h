#pragma once

#include <QImage>
#include <QString>

namespace vantrel::art {

class ArtWriter;

// The 16x16 flags of the language list. The list treats pure black as transparent: the ground
// around each flag is black, and no flag uses black itself (the German stripe is a near black).
class FlagArt {
public:
    explicit FlagArt(ArtWriter& writer) : m_writer(writer) {}

    void WriteAll();
    // A flag by language name; any other name gives the neutral built-in flag.
    [[nodiscard]] static QImage Draw(const QString& language);

private:
    ArtWriter& m_writer;
};

}  // namespace vantrel::art
