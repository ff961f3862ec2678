#include "ui/widgets/tab_strip.h"

#include <QSignalBlocker>
#include <array>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"
#include "ui/qt_text.h"

namespace vantrel::ui {

CTabStrip::CTabStrip(QWidget* parent) : QTabBar(parent) {
    setObjectName(QStringLiteral("tabStrip"));
    setExpanding(false);
    setDrawBase(true);
    // Every tab stays whole: the window is never narrower than the four tabs.
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    for (int tab = 0; tab < kTabCount; ++tab) addTab(QString());
    connect(this, &QTabBar::tabBarClicked, this, [this](int tab) {
        if (tab >= 0) emit PageChosen(tab);
    });
    // Keys on the focused strip (arrows, Home, End) change the tab without a click.
    connect(this, &QTabBar::currentChanged, this, [this](int tab) {
        if (tab >= 0) emit PageChosen(tab);
    });
}

void CTabStrip::ApplyLanguage(const LanguagePack& pack) {
    constexpr std::array kTabTexts = {ids::kTabEngines, ids::kTabSearch, ids::kTabDownloads,
                                      ids::kTabPlayList};
    for (int tab = 0; tab < kTabCount; ++tab) {
        const QString text = ToQt(pack.LoadLangString(kTabTexts[static_cast<size_t>(tab)]));
        setTabText(tab, text);
        setTabToolTip(tab, text);
    }
    setAccessibleName(ToQt(pack.LoadLangString(ids::kTabStripName)));
}

void CTabStrip::Follow(int page) {
    const QSignalBlocker quiet(this);
    setCurrentIndex(page);
}

}  // namespace vantrel::ui
