#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

class LanguagePack;

// A status word a row shows ("Avaliable", "Not Connected", a connection step such as
// "Connecting to %1") known by its string ID and arguments, so that the row can show it again in
// another language. The text reported and kept stays as it was made.
class StatusWords {
public:
    // The status that `text` is in the pack's current language (or in the built-in English);
    // none when the text is no status word, such as a message of the server.
    [[nodiscard]] static std::optional<StatusWords> Parse(const LanguagePack& pack,
                                                          std::string_view text);

    // The status in the pack's current language, as the window shows it.
    [[nodiscard]] std::string Text(const LanguagePack& pack) const;

    [[nodiscard]] int Id() const { return m_nId; }
    [[nodiscard]] const std::vector<std::string>& Arguments() const { return m_args; }

    StatusWords(int id, std::vector<std::string> args) : m_nId(id), m_args(std::move(args)) {}

private:
    int m_nId;
    std::vector<std::string> m_args;
};

}  // namespace vantrel
