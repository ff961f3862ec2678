#pragma once

#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <array>
#include <string_view>

class QLabel;
class QWidget;

namespace vantrel::ui {

// The strip of four picture tabs across the top of the pages window, with edges, separators
// and the bar under them. The pieces take no mouse input: the pages window passes its mouse
// positions here. Every tab has a normal, a hot (pointer over it) and a selected picture, in
// an English and an Arabic set.
class CTabStrip {
public:
    static constexpr int kTabCount = 4;
    static constexpr int kNoTab = 4;
    enum Piece {
        kLeftEdge = 0,
        kTab0 = 1,  // tab i is piece 1 + 2i, the separator after it piece 2 + 2i
        kRightEdge = 8,
        kBar = 9,
        kUnderBar = 10,
        kPieceCount = 11
    };

    explicit CTabStrip(QWidget& parent);
    CTabStrip(const CTabStrip&) = delete;
    CTabStrip& operator=(const CTabStrip&) = delete;

    // Selects the tab under the point, if any, and redraws the strip; returns that tab or -1.
    int OnTabClick(const QPoint& point);
    // Shows the hot picture of a tab that is not current under the point, else resets.
    void OnTabMouseMove(const QPoint& point);
    void ResetTabImages();
    // Loads the Arabic or English set for those two names (letter case ignored); any other
    // language keeps the set loaded last.
    void ApplyTabLanguage(std::string_view language);

    [[nodiscard]] int CurrentTab() const { return m_nCurrentTab; }
    // The number of the picture a piece shows.
    [[nodiscard]] int ShownBitmap(int piece) const { return m_anShown[static_cast<size_t>(piece)]; }
    [[nodiscard]] static QRect TabRect(int tab);

private:
    enum TabState { kNormal = 0, kHot = 1, kSelected = 2 };
    using TabSet = std::array<std::array<int, 3>, kTabCount>;

    void Show(int piece, int bitmapId);
    void ShowTab(int tab, TabState state);
    [[nodiscard]] int TabAt(const QPoint& point) const;

    std::array<QLabel*, kPieceCount> m_stTabPiece{};
    std::array<int, kPieceCount> m_anShown{};
    const TabSet* m_pTabSet;
    int m_nCurrentTab = kNoTab;
};

}  // namespace vantrel::ui
