#pragma once

#include <QImage>

namespace vantrel::art {

class ArtWriter;

// The 16x16 pictures of the tool bar buttons, one per command.
class ToolbarArt {
public:
    explicit ToolbarArt(ArtWriter& writer) : m_writer(writer) {}

    void WriteAll();

    // The picture of one command; a blank picture for a command without one.
    // The picture at `scale` times its 16 pixels, drawn from the same shapes, so a screen at
    // twice the scale gets a sharp picture instead of an enlarged one.
    [[nodiscard]] static QImage Draw(int commandId, int scale = 1);

private:
    ArtWriter& m_writer;
};

}  // namespace vantrel::art
