#pragma once

#include <QAccessibleWidget>

namespace vantrel::ui {

// What a screen reader is told of a key-word box: its name names the box (the artist's key
// words), its value is what was typed. Qt's own combo box on Linux gives the typed text as the
// name, so a box that holds "Pink Floyd" would be announced as "Pink Floyd".
class NamedComboAccessible : public QAccessibleWidget {
public:
    explicit NamedComboAccessible(QWidget* box);

    [[nodiscard]] QString text(QAccessible::Text kind) const override;

    // Makes every box of the class below report itself this way; once per program.
    static void InstallFor(const char* className);
};

}  // namespace vantrel::ui
