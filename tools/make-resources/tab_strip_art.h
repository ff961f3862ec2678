#pragma once

#include <QImage>
#include <QStringList>
#include <array>

namespace vantrel::art {

class ArtWriter;

// The tab strip of the main window: four tabs with their separators, the two edges, the bar
// under them and its shadow. The whole strip is painted at once and then cut into its pieces,
// so that neighbouring pieces always join.
class TabStripArt {
public:
    enum class Look { Normal, Hot, Selected };
    using Looks = std::array<Look, 4>;

    explicit TabStripArt(ArtWriter& writer) : m_writer(writer) {}

    // Writes every piece: both sets of tab pictures and the shared edges, separators and bars.
    void WriteAll();

    // The strip as the window lays it out, with the words given and the looks given.
    [[nodiscard]] static QImage Render(const Looks& looks, const QStringList& words);

    static const QStringList& EnglishWords();
    static const QStringList& ArabicWords();

private:
    void WriteTabs(const QStringList& words, const std::array<std::array<int, 3>, 4>& ids);
    void WriteSharedPieces();
    void Save(int id, const QImage& strip, const QRect& piece);

    ArtWriter& m_writer;
};

}  // namespace vantrel::art
