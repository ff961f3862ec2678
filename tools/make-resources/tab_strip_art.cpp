/*
 * Paints the main window's tab strip as a 370x60 picture and cuts it into the separate bitmaps the
 * window puts back together. Render paints the bar and its shadow first, then the four tabs.
 * WriteTabs renders once per look with all four tabs in that look and crops each tab.
 * WriteSharedPieces renders English strips with at most one tab selected and crops the separators,
 * edges, bar and shadow. Because every piece is cut from a full render, the pixels at each join
 * are the ones painted across it. Every piece is saved as bitmaps/<id>.png.
 */
#include "tab_strip_art.h"

#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "art_writer.h"

namespace vantrel::art {
namespace {

// Where the window places each piece (strip coordinates).
constexpr int kTabTop = 5;
// Equal to the bar's top, so the tabs stand on the bar.
constexpr int kTabBottom = 35;
constexpr int kTabWidth = 64;
constexpr int kEdgeWidth = 20;
constexpr int kLeftEdgeX = 5;
constexpr int kRightEdgeX = 341;
const QRect kBar(4, 35, 360, 15);
const QRect kUnderBar(6, 50, 354, 6);
const QSize kStripSize(370, 60);

// Tabs repeat every 84 pixels, a 64 pixel tab plus a 20 pixel gap. Tab 0 starts at 25, right after
// the left edge (5 + 20), and tab 3 at 277 ends at 341, where the right edge begins.
constexpr int TabX(int tab) {
    return 25 + 84 * tab;
}
QRect TabRect(int tab) {
    return {TabX(tab), kTabTop, kTabWidth, kTabBottom - kTabTop};
}
// The 20 pixel gap to the right of tab `left`; for tab 0 it spans x 89 to 109.
QRect SeparatorRect(int left) {
    return {TabX(left) + kTabWidth, kTabTop, kEdgeWidth, kTabBottom - kTabTop};
}

const QColor kBarTop(42, 98, 184);
const QColor kBarBottom(26, 66, 132);
const QColor kSelectedTop(88, 148, 228);
const QColor kSelectedBorder(28, 72, 140);
const QColor kNormalTop(253, 254, 255);
const QColor kNormalBottom(214, 226, 243);
const QColor kNormalBorder(120, 150, 196);
const QColor kHotBand(245, 160, 30);
const QColor kNormalText(40, 70, 120);
const QColor kHotText(10, 50, 150);

// The outline of one tab: slanted sides reaching 9 pixels into the pieces on either side,
// rounded top corners, open at the bottom where the tab stands on the bar.
QPainterPath TabOutline(int tab, qreal top) {
    const qreal x = TabX(tab);
    const qreal bottom = kTabBottom;
    // Horizontal run per pixel of height, so each side moves 12 pixels across the tab's height.
    // For a selected tab (top 5.5) it is 12 / 29.5, about 0.41, and the corner curve starts 4.5 *
    // 0.41 pixels inside the straight side.
    const qreal slant = 12.0 / (bottom - top);
    const qreal round = 4.5;
    QPainterPath path;
    // The path starts 9 pixels left of the tab and ends at x + 73, 9 pixels past its 64 pixel
    // width. It is left open, so drawPath strokes no line along the bottom, while fillPath closes
    // it for the fill.
    path.moveTo(x - 9, bottom);
    path.lineTo(x + 3 - slant * round, top + round);
    path.quadTo(x + 3, top, x + 3 + round, top);
    path.lineTo(x + 61 - round, top);
    path.quadTo(x + 61, top, x + 61 + slant * round, top + round);
    path.lineTo(x + 73, bottom);
    return path;
}

// Draws a word centred in the box in bold DejaVu Sans, 12 pixels where it fits; a long word is
// first narrowed (down to 80 %), and only then drawn smaller.
void DrawFittedWord(QPainter& painter, const QRectF& box, const QString& word) {
    QFont font("DejaVu Sans");
    font.setBold(true);
    qreal narrowing = 1.0;
    // The size goes down from 12 to 8 pixels and stops at the first size whose needed narrowing is
    // at least 0.8. For example, a word 70 pixels wide at 12 in a 50 pixel box needs 0.71, so a
    // smaller size is tried. If even 8 pixels needs less than 0.8, that size is kept with the
    // stronger narrowing. An empty word measures 0, and 50 / 0 is infinite, which the 1.0 cap
    // turns into no narrowing.
    for (int pixels = 12; pixels >= 8; --pixels) {
        font.setPixelSize(pixels);
        const qreal width = QFontMetricsF(font).horizontalAdvance(word);
        narrowing = qMin<qreal>(1.0, box.width() / width);
        if (narrowing >= 0.8) break;
    }
    painter.save();
    painter.setFont(font);
    painter.translate(box.center());
    // The text is scaled horizontally about the box centre. Its rectangle is widened by 1 /
    // narrowing, so after scaling it spans exactly the box width.
    painter.scale(narrowing, 1.0);
    const QRectF centred(-box.width() / narrowing / 2, -box.height() / 2, box.width() / narrowing,
                         box.height());
    painter.drawText(centred, Qt::AlignCenter, word);
    painter.restore();
}

void PaintBars(QPainter& painter) {
    QLinearGradient bar(0, kBar.top(), 0, kBar.bottom());
    bar.setColorAt(0, kBarTop);
    bar.setColorAt(1, kBarBottom);
    QPainterPath barShape;
    // The rounded rectangle reaches 4 pixels above the bar and is clipped to the bar, so only the
    // bottom corners show as rounded and the top stays square under the tabs. The shadow uses the
    // same trick with 3 pixels.
    barShape.addRoundedRect(QRectF(kBar).adjusted(0, -4, 0, 0), 4, 4);
    painter.save();
    painter.setClipRect(kBar);
    painter.fillPath(barShape, bar);
    painter.restore();

    QLinearGradient shadow(0, kUnderBar.top(), 0, kUnderBar.bottom());
    shadow.setColorAt(0, QColor(26, 66, 132, 120));
    shadow.setColorAt(1, QColor(26, 66, 132, 0));
    QPainterPath shadowShape;
    shadowShape.addRoundedRect(QRectF(kUnderBar).adjusted(0, -3, 0, 0), 3, 3);
    painter.save();
    painter.setClipRect(kUnderBar);
    painter.fillPath(shadowShape, shadow);
    painter.restore();
}

void PaintTab(QPainter& painter, int tab, TabStripArt::Look look, const QString& word) {
    const bool selected = look == TabStripArt::Look::Selected;
    // A selected tab's top is at 5.5 and the others' at 8.5, so the selected tab stands 3 pixels
    // taller. The half pixel puts the 1 pixel pen on pixel centres.
    const qreal top = selected ? kTabTop + 0.5 : kTabTop + 3.5;
    const QPainterPath outline = TabOutline(tab, top);
    QLinearGradient fill(0, top, 0, kTabBottom);
    fill.setColorAt(0, selected ? kSelectedTop : kNormalTop);
    // A selected tab's fill ends in the bar's top colour, so it runs into the bar without a
    // visible line.
    fill.setColorAt(1, selected ? kBarTop : kNormalBottom);
    painter.fillPath(outline, fill);
    painter.setPen(QPen(selected ? kSelectedBorder : kNormalBorder, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline);

    // The body lies between the slanted sides; the hot band and the word are kept inside it.
    const QRectF body(TabX(tab) + 3, top + 1, kTabWidth - 6, kTabBottom - top - 2);
    if (look == TabStripArt::Look::Hot) {
        QPainterPath closed = outline;
        // The copy is closed so that the clip covers the tab's inside. The 3 pixel hot band then
        // follows the rounded top corners instead of overflowing them.
        closed.closeSubpath();
        painter.save();
        painter.setClipPath(closed);
        painter.fillRect(QRectF(body.left(), top, body.width(), 3), kHotBand);
        painter.restore();
    }
    painter.setPen(selected ? QColor(Qt::white)
                            : (look == TabStripArt::Look::Hot ? kHotText : kNormalText));
    DrawFittedWord(painter, body.adjusted(2, 1, -2, 0), word);
}

}  // namespace

const QStringList& TabStripArt::EnglishWords() {
    static const QStringList words = {"Engines", "Search", "Download", "PlayList"};
    return words;
}

const QStringList& TabStripArt::ArabicWords() {
    // The same four tabs in the same order as EnglishWords, so the two lists share one id layout.
    static const QStringList words = {QString::fromUtf8("المحركات"), QString::fromUtf8("بحث"),
                                      QString::fromUtf8("تحميل"), QString::fromUtf8("الأغاني")};
    return words;
}

// `words` must hold at least four entries, indexed like the tabs.
QImage TabStripArt::Render(const Looks& looks, const QStringList& words) {
    QImage strip(kStripSize, QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    PaintBars(painter);
    // The selected tab is painted last so its outline lies over its neighbours'.
    for (const bool selectedPass : {false, true}) {
        for (int tab = 0; tab < 4; ++tab) {
            // Unselected tabs are painted in the first pass and the selected one in the second.
            if ((looks[tab] == Look::Selected) == selectedPass)
                PaintTab(painter, tab, looks[tab], words[tab]);
        }
    }
    return strip;
}

void TabStripArt::Save(int id, const QImage& strip, const QRect& piece) {
    m_writer.SaveImage(QString("bitmaps/%1.png").arg(id), strip.copy(piece));
}

void TabStripArt::WriteTabs(const QStringList& words,
                            const std::array<std::array<int, 3>, 4>& ids) {
    // The index into this array is also the column of `ids`: 0 Normal, 1 Hot, 2 Selected.
    constexpr std::array looks = {Look::Normal, Look::Hot, Look::Selected};
    for (size_t state = 0; state < looks.size(); ++state) {
        Looks all{};
        all.fill(looks[state]);
        const QImage strip = Render(all, words);
        // TabRect is only the 64 pixel body, so the slanted parts reaching into the gaps are
        // cropped off here. Those parts come from the separator and edge pieces instead.
        for (int tab = 0; tab < 4; ++tab) Save(ids[tab][state], strip, TabRect(tab));
    }
}

void TabStripArt::WriteSharedPieces() {
    const QStringList& words = EnglishWords();
    // Renders with no tab selected for -1, or with only `tab` selected.
    const auto selecting = [&](int tab) {
        Looks looks{};
        looks.fill(Look::Normal);
        if (tab >= 0) looks[tab] = Look::Selected;
        return Render(looks, words);
    };
    const QImage none = selecting(-1);
    const QRect leftEdge(kLeftEdgeX, kTabTop, kEdgeWidth, kTabBottom - kTabTop);
    const QRect rightEdge(kRightEdgeX, kTabTop, kEdgeWidth, kTabBottom - kTabTop);
    // Every gap between two tabs has the same geometry, so the gap after tab 0 serves for all of
    // them. Id 139 has no selection next to it, 138 has the tab to its right selected, and 162 the
    // tab to its left.
    Save(139, none, SeparatorRect(0));
    Save(138, selecting(1), SeparatorRect(0));
    Save(162, selecting(0), SeparatorRect(0));
    // The left edge with no tab selected (136) and with tab 0 selected (163). The right edge with
    // none (137) and with tab 3 selected (158).
    Save(136, none, leftEdge);
    Save(163, selecting(0), leftEdge);
    Save(137, none, rightEdge);
    Save(158, selecting(3), rightEdge);
    // The bar and its shadow come from the render with no tab selected.
    Save(164, none, kBar);
    Save(151, none, kUnderBar);
}

void TabStripArt::WriteAll() {
    // Each inner array holds one tab's ids for Normal, Hot and Selected, in that order.
    WriteTabs(EnglishWords(),
              {{{167, 177, 176}, {174, 178, 175}, {168, 170, 169}, {171, 173, 172}}});
    WriteTabs(ArabicWords(),
              {{{183, 184, 182}, {191, 189, 190}, {180, 181, 179}, {188, 187, 186}}});
    // The words lie inside the tab bodies, which the shared crops do not cover, so one English
    // render serves both languages.
    WriteSharedPieces();
}

}  // namespace vantrel::art
