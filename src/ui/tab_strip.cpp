/*
 * Draws the four-tab strip out of eleven labels, one for each piece, each showing a picture picked
 * by the tab's state and the loaded picture set. The constructor places the pieces, then shows the
 * bar, the under-bar and every tab in its normal state. OnTabClick and OnTabMouseMove find the tab
 * under a point through TabRect and then call ResetTabImages. ResetTabImages redraws every tab
 * that is not current, both edges and the separators. Show remembers each piece's picture number
 * and does not reload a picture that is already shown.
 */
#include "ui/tab_strip.h"

#include <QLabel>
#include <QWidget>

#include "ui/bitmaps.h"
#include "ui/control_id.h"
#include "ui/control_ids.h"

namespace vantrel::ui {
namespace {

// Normal, hot and selected picture of each tab.
constexpr std::array<std::array<int, 3>, CTabStrip::kTabCount> kEnglishSet = {{
    {167, 177, 176},
    {174, 178, 175},
    {168, 170, 169},
    {171, 173, 172},
}};
// Laid out like the English set: one row per tab, with the normal, hot and selected picture in
// that order.
constexpr std::array<std::array<int, 3>, CTabStrip::kTabCount> kArabicSet = {{
    {183, 184, 182},
    {191, 189, 190},
    {180, 181, 179},
    {188, 187, 186},
}};

constexpr int kTop = 5;
constexpr int kTabWidth = 64;
constexpr int kPieceWidth = 20;
constexpr int kFirstTabLeft = 25;
// Tab i starts at 25 + 84i, so tab 3 starts at 277 and ends at 341, where the right edge piece
// stands in place of a fourth separator.
constexpr int kTabPitch = kTabWidth + kPieceWidth;
constexpr int kPieceHeight = 30;

struct PiecePlace {
    QPoint topLeft;
    QSize size;
};

PiecePlace PlaceOf(int piece) {
    switch (piece) {
        case CTabStrip::kLeftEdge:
            return {{5, kTop}, {kPieceWidth, kPieceHeight}};
        case CTabStrip::kRightEdge:
            return {{341, kTop}, {kPieceWidth, kPieceHeight}};
        case CTabStrip::kBar:
            return {{4, 35}, {360, 15}};
        case CTabStrip::kUnderBar:
            return {{6, 50}, {354, 6}};
        default:
            break;
    }
    // An odd piece is a tab and an even piece is the separator after it. For example, piece 5 is
    // tab 2 at 193, and piece 6 is its separator at 257.
    const int tab = (piece - 1) / 2;
    const int left = kFirstTabLeft + kTabPitch * tab;
    if (piece % 2 == 1) return {{left, kTop}, {kTabWidth, kPieceHeight}};
    return {{left + kTabWidth, kTop}, {kPieceWidth, kPieceHeight}};
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
               .compare(QLatin1String(b.data(), static_cast<qsizetype>(b.size())),
                        Qt::CaseInsensitive) == 0;
}

}  // namespace

// The current tab starts as kNoTab, so no tab and no edge looks selected until the first click.
CTabStrip::CTabStrip(QWidget& parent) : m_pTabSet(&kEnglishSet) {
    for (int piece = 0; piece < kPieceCount; ++piece) {
        auto* label = new QLabel(&parent);
        SetControlId(*label, ctrl::kNoId);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        const PiecePlace place = PlaceOf(piece);
        label->setGeometry(QRect(place.topLeft, place.size));
        m_stTabPiece[static_cast<size_t>(piece)] = label;
    }
    Show(kBar, bmp::kBar);
    Show(kUnderBar, bmp::kUnderBar);
    for (int tab = 0; tab < kTabCount; ++tab) ShowTab(tab, kNormal);
    ResetTabImages();
}

QRect CTabStrip::TabRect(int tab) {
    const int left = kFirstTabLeft + kTabPitch * tab;
    return QRect(left, kTop, kTabWidth, kPieceHeight);
}

int CTabStrip::TabAt(const QPoint& point) const {
    for (int tab = 0; tab < kTabCount; ++tab)
        if (TabRect(tab).contains(point)) return tab;
    return -1;
}

void CTabStrip::Show(int piece, int bitmapId) {
    auto& shown = m_anShown[static_cast<size_t>(piece)];
    QLabel* label = m_stTabPiece[static_cast<size_t>(piece)];
    // The pixmap check forces the first load even when the picture number equals the 0 that
    // m_anShown starts with.
    if (shown == bitmapId && !label->pixmap().isNull()) return;
    shown = bitmapId;
    label->setPixmap(LoadBitmap(bitmapId));
}

void CTabStrip::ShowTab(int tab, TabState state) {
    Show(kTab0 + 2 * tab, (*m_pTabSet)[static_cast<size_t>(tab)][state]);
}

int CTabStrip::OnTabClick(const QPoint& point) {
    const int tab = TabAt(point);
    if (tab >= 0) {
        m_nCurrentTab = tab;
        ShowTab(tab, kSelected);
    }
    ResetTabImages();
    return tab;
}

void CTabStrip::OnTabMouseMove(const QPoint& point) {
    const int tab = TabAt(point);
    // Over the current tab, or over no tab at all, the hot picture goes and the strip is reset.
    if (tab >= 0 && tab != m_nCurrentTab) {
        ShowTab(tab, kHot);
        return;
    }
    ResetTabImages();
}

void CTabStrip::ResetTabImages() {
    for (int tab = 0; tab < kTabCount; ++tab)
        if (tab != m_nCurrentTab) ShowTab(tab, kNormal);
    Show(kLeftEdge, m_nCurrentTab == 0 ? bmp::kLeftEdgeSelected : bmp::kLeftEdge);
    Show(kRightEdge, m_nCurrentTab == kTabCount - 1 ? bmp::kRightEdgeSelected : bmp::kRightEdge);
    // Each separator sits between tab left and tab left + 1, and its picture shows which side, if
    // either, is selected.
    for (int left = 0; left + 1 < kTabCount; ++left) {
        int image = bmp::kSeparator;
        if (m_nCurrentTab == left)
            image = bmp::kSeparatorSelectedLeft;
        else if (m_nCurrentTab == left + 1)
            image = bmp::kSeparatorSelectedRight;
        Show(kTab0 + 2 * left + 1, image);
    }
}

void CTabStrip::ApplyTabLanguage(std::string_view language) {
    if (EqualsNoCase(language, "Arabic"))
        m_pTabSet = &kArabicSet;
    else if (EqualsNoCase(language, "English"))
        m_pTabSet = &kEnglishSet;
    // ResetTabImages skips the current tab, so the current tab is drawn selected on its own, in
    // the new set's picture.
    ResetTabImages();
    // kNoTab fails this test, so with no tab selected nothing more is drawn.
    if (m_nCurrentTab < kTabCount) ShowTab(m_nCurrentTab, kSelected);
}

}  // namespace vantrel::ui
