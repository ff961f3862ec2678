#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vantrel::cli {

using Args = std::vector<std::string>;

// One option a command accepts: its long name without the two dashes, whether a value follows
// it, and the letter of its short form ("-i" for 'i'), if it has one.
struct OptionSpec {
    std::string_view name;
    bool bTakesValue = false;
    char shortName = 0;
};

// The words after a command, read as curl and wget read theirs: "--opt=value" and "--opt value"
// alike, "-o value" for an option with a short form, "--" ends the options, and everything else
// is an operand in the order given. Every command also knows --help and -h.
class CliArgs {
public:
    // The parsed words, or why they cannot be parsed (the option named), for `options`.
    [[nodiscard]] static std::pair<std::optional<CliArgs>, std::string> Parse(
        const Args& words, std::span<const OptionSpec> options);

    [[nodiscard]] bool Help() const { return m_bHelp; }
    [[nodiscard]] bool Has(std::string_view name) const;
    // The value of the option's last use.
    [[nodiscard]] std::optional<std::string> Value(std::string_view name) const;
    [[nodiscard]] const std::vector<std::string>& Operands() const { return m_operands; }

private:
    bool m_bHelp = false;
    std::vector<std::pair<std::string, std::string>> m_options;
    std::vector<std::string> m_operands;
};

}  // namespace vantrel::cli
