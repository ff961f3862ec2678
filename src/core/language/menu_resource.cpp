/*
 * Provides the main menu's built-in texts as a static table and rewrites a live copy of it from a
 * language pack. TranslateMenuTexts pairs live and built-in titles by position, up to the shorter
 * list. It builds the title keys again on each call from a freshly seeded generator, so the same
 * menu always yields the same keys. Items with ID 0 or empty text are left as they are.
 */
#include "core/language/menu_resource.h"

#include "core/language/language_pack.h"

namespace vantrel {

const MenuTexts& MainMenu128() {
    static const MenuTexts menu = {
        {"&File", {{57665, "E&xit"}}},
        {"&Page",
         {{32772, "Search &Engine Page"},
          {32807, "&Search Page"},
          {32805, "&Download Page"},
          {32806, "&Play List Page"}}},
        {"&Search",
         {{32816, "&Find It !"},
          {32851, "S&top Search"},
          {32861, "Download a &Link..."},
          {0, ""},
          {32900, "&Add Search Site..."},
          {32901, "&Edit Search Site..."},
          {32902, "&Remove Search Site"}}},
        {"&Extra", {{32798, "&Options"}, {32844, "S&ettings"}}},
        {"&Help", {{32800, "&Contents..."}, {0, ""}, {57664, "&About Vantrel..."}}},
    };
    return menu;
}

int MenuKeyRandom::Next() {
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int>((m_state >> 16) & 0x7FFF);
}

std::vector<std::string> TopLevelMenuKeys(const MenuTexts& builtIn) {
    MenuKeyRandom random(152);
    std::vector<std::string> keys;
    for (size_t position = 0; position < builtIn.size(); ++position) {
        const int r = random.Next();
        // With seed 152 the first Next() returns 534, so r % 50 is 34, and "&File" at position 0
        // gets the key "&File340".
        keys.push_back(builtIn[position].title + std::to_string(r % 50) + std::to_string(position));
    }
    return keys;
}

void TranslateMenuTexts(const LanguagePack& pack, const MenuTexts& builtIn, MenuTexts& live) {
    const auto keys = TopLevelMenuKeys(builtIn);
    for (size_t p = 0; p < live.size() && p < builtIn.size(); ++p) {
        if (!builtIn[p].title.empty()) live[p].title = pack.Lookup(keys[p], builtIn[p].title);
    }
    for (auto& popup : live) {
        for (auto& item : popup.items) {
            if (item.id == 0 || item.text.empty()) continue;
            item.text = pack.Lookup(item.id, item.text);
        }
    }
}

}  // namespace vantrel
