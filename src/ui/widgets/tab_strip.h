#pragma once

#include <QTabBar>

namespace vantrel {
class LanguagePack;
}

namespace vantrel::ui {

// The row of four page tabs across the top of the pages window. The tabs are drawn by the
// style with the current language's texts, so every language gets its own tabs and a
// right-to-left language mirrors them. Whatever changes the page (a click, Ctrl+Tab, the Page
// menu, the tool bar) the strip follows it.
class CTabStrip : public QTabBar {
    Q_OBJECT

public:
    static constexpr int kTabCount = 4;

    explicit CTabStrip(QWidget* parent);

    // Gives the tabs the texts of the current language.
    void ApplyLanguage(const LanguagePack& pack);
    // Shows a page's tab as current without reporting it as the user's choice.
    void Follow(int page);
    [[nodiscard]] int CurrentTab() const { return currentIndex(); }

signals:
    // The user chose a tab.
    void PageChosen(int page);
};

}  // namespace vantrel::ui
