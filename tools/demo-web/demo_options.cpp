/*
 * Turns command-line words into DemoOptions: it starts from the struct's defaults and overwrites
 * one field per recognised option. ParseDemoOptions splits each word into a name and a value,
 * Apply maps the name to its field, and ParseNumber checks the value. The first bad word ends
 * parsing with an error. DemoUsage only returns text.
 */
#include "demo_options.h"

#include <charconv>
#include <limits>

namespace vantrel::demo {

namespace {

// The whole text must be one decimal number no less than `min`: "12x", "" and "-1" with min 0 all
// fail, as does a value too big for Number. `out` is only written on success.
template <typename Number>
bool ParseNumber(const std::string& text, Number min, Number& out) {
    Number value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min) return false;
    out = value;
    return true;
}

bool Apply(DemoOptions& options, const std::string& name, const std::string& value) {
    // "65536" is stored and then rejected, and the parse as a whole then returns null.
    if (name == "--port") return ParseNumber(value, 0, options.nPort) && options.nPort < 65536;
    if (name == "--pages") return ParseNumber(value, 1, options.nPages);
    if (name == "--links") return ParseNumber(value, 0, options.nLinks);
    if (name == "--latency-ms") return ParseNumber(value, 0, options.nLatencyMs);
    // The explicit int64_t stops the literal 0 from deducing int against the int64_t field.
    if (name == "--bandwidth") return ParseNumber<int64_t>(value, 0, options.nBandwidth);
    if (name == "--file-size") return ParseNumber<int64_t>(value, 0, options.nFileSize);
    return false;
}

}  // namespace

std::optional<DemoOptions> ParseDemoOptions(const std::vector<std::string>& args,
                                            std::string& error) {
    DemoOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        // "--port=8080" splits at the first '='. Otherwise the next word is taken as the value,
        // even one starting with "--". A last option with no word after it keeps an empty value,
        // which ParseNumber rejects.
        if (const size_t equals = name.find('='); equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.resize(equals);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        }
        if (!Apply(options, name, value)) {
            error = "bad option or value: " + args[i];
            return std::nullopt;
        }
    }
    return options;
}

const char* DemoUsage() {
    return "usage: vantrel-demo-web [--port N] [--pages N] [--links N] [--latency-ms N]\n"
           "                        [--bandwidth BYTES_PER_S] [--file-size BYTES]\n"
           "Serves the search sites and file hosts on 127.0.0.1, directly (/HOST/PATH) and as\n"
           "an HTTP proxy for their names. Prints \"listening 127.0.0.1:PORT\" first.\n";
}

}  // namespace vantrel::demo
