/*
 * Applies a language pack to Qt itself: the application's layout direction from the pack's
 * direction text, and a Qt translator for the pack's locale in place of the previous one.
 */
#include "ui/desktop/qt_language.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>

#include "core/language/language_pack.h"
#include "core/language/string_table.h"

namespace vantrel::ui {

QtLanguage::~QtLanguage() {
    if (m_pTranslator) QCoreApplication::removeTranslator(m_pTranslator.get());
}

void QtLanguage::Apply(const LanguagePack& pack) {
    const QString direction = QString::fromStdString(pack.LoadLangString(ids::kLayoutDirection));
    // Only "RTL", in any letter case, mirrors; any other text, an empty one too, gives left to
    // right.
    QApplication::setLayoutDirection(
        direction.compare(QLatin1String("RTL"), Qt::CaseInsensitive) == 0 ? Qt::RightToLeft
                                                                          : Qt::LeftToRight);
    // The old translator is removed before the pointer frees it, so Qt never keeps a deleted one;
    // the destructor does the same.
    if (m_pTranslator) QCoreApplication::removeTranslator(m_pTranslator.get());
    m_pTranslator = std::make_unique<QTranslator>();
    const QLocale locale(QString::fromStdString(pack.LoadLangString(ids::kLanguageLocale)));
    // English needs none; a locale without Qt translations keeps Qt's English texts.
    if (m_pTranslator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(m_pTranslator.get());
}

}  // namespace vantrel::ui
