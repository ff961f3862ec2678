#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantrel {

class LanguagePack;

// A menu as plain data: top-level titles, each with its drop-down items. Command ID 0 is a
// separator.
struct MenuItem {
    int id = 0;
    std::string text;
};
struct MenuPopup {
    std::string title;
    std::vector<MenuItem> items;
};
using MenuTexts = std::vector<MenuPopup>;

// The built-in main menu (menu 128) with its English texts.
[[nodiscard]] const MenuTexts& MainMenu128();

// The C runtime's pseudo-random generator (linear congruential, 15-bit values), which makes the
// language keys of the top-level menu titles.
class MenuKeyRandom {
public:
    explicit MenuKeyRandom(uint32_t seed) : m_state(seed) {}
    [[nodiscard]] int Next();

private:
    uint32_t m_state;
};

// The language keys of the top-level titles: title, then r mod 50, then the position.
[[nodiscard]] std::vector<std::string> TopLevelMenuKeys(const MenuTexts& builtIn);

// Translates the live menu texts: top-level titles from their keys (a missing entry restores
// the built-in title), drop-down items by command ID (a missing entry keeps the current text).
void TranslateMenuTexts(const LanguagePack& pack, const MenuTexts& builtIn, MenuTexts& live);

}  // namespace vantrel
