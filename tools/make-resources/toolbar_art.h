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
    [[nodiscard]] static QImage Draw(int commandId);

private:
    ArtWriter& m_writer;
};

}  // namespace vantrel::art
