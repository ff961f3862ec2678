/*
 * Turns a command's words into options, values and operands, checked against a table of OptionSpec
 * rows. Parse walks the words once and looks each option word up through Find. It records every
 * use under the option's long name, so Has and Value answer the same for "-i" as for its long
 * form. Value gives the last use.
 */
#include "app/cli_args.h"

#include <algorithm>

namespace vantrel::cli {
namespace {

// The option a word names: "--name" by its long name, "-x" by its short one.
const OptionSpec* Find(std::span<const OptionSpec> options, std::string_view word) {
    // Only a word of exactly two characters is a short form, and "-ab" finds nothing. The check on
    // word[1] keeps "-" followed by a NUL from matching an option that has no short form, whose
    // shortName is 0.
    const auto it = word.starts_with("--")
                        ? std::ranges::find(options, word.substr(2), &OptionSpec::name)
                    : word.size() == 2 && word[1] != 0
                        ? std::ranges::find(options, word[1], &OptionSpec::shortName)
                        : options.end();
    return it == options.end() ? nullptr : &*it;
}

}  // namespace

std::pair<std::optional<CliArgs>, std::string> CliArgs::Parse(const Args& words,
                                                              std::span<const OptionSpec> options) {
    CliArgs parsed;
    bool optionsEnded = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        // A lone "-" is an operand, as it is for curl and wget.
        if (optionsEnded || !word.starts_with('-') || word == "-") {
            parsed.m_operands.push_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (word == "--help" || word == "-h") {
            parsed.m_bHelp = true;
            continue;
        }
        // The name is the word up to the first '=', with its dashes kept, or the whole word. For
        // example, "--dir=/tmp" gives the name "--dir" and the value "/tmp", and any error quotes
        // that name.
        const size_t equals = word.find('=');
        const std::string name = word.substr(0, equals);
        const OptionSpec* option = Find(options, name);
        if (option == nullptr) return {std::nullopt, "unknown option '" + name + "'"};
        std::string value;
        if (!option->bTakesValue) {
            if (equals != std::string::npos)
                return {std::nullopt, "option '" + name + "' takes no value"};
        } else if (equals != std::string::npos) {
            value = word.substr(equals + 1);
        } else if (i + 1 < words.size()) {
            // The next word is taken as the value whatever it looks like, so "--dir -x" gives the
            // value "-x".
            value = words[++i];
        } else {
            return {std::nullopt, "option '" + name + "' needs a value"};
        }
        parsed.m_options.emplace_back(option->name, std::move(value));
    }
    return {std::move(parsed), {}};
}

bool CliArgs::Has(std::string_view name) const {
    return std::ranges::find(m_options, name, &std::pair<std::string, std::string>::first) !=
           m_options.end();
}

std::optional<std::string> CliArgs::Value(std::string_view name) const {
    std::optional<std::string> value;
    // Every use is scanned so that a later one overrides an earlier one: "--dir a --dir b" gives
    // "b".
    for (const auto& [option, text] : m_options)
        if (option == name) value = text;
    return value;
}

}  // namespace vantrel::cli
