#pragma once

#include <QTranslator>
#include <memory>

namespace vantrel {
class LanguagePack;
}

namespace vantrel::ui {

// What the current language file says beyond its texts: its writing direction, which the whole
// application takes (Arabic mirrors every window), and its locale, by which Qt's own texts
// (standard buttons, the edit menus) come from Qt's translations.
class QtLanguage {
public:
    QtLanguage() = default;
    QtLanguage(const QtLanguage&) = delete;
    QtLanguage& operator=(const QtLanguage&) = delete;
    ~QtLanguage();

    void Apply(const LanguagePack& pack);

private:
    std::unique_ptr<QTranslator> m_pTranslator;
};

}  // namespace vantrel::ui
