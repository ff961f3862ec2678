#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace vantrel {

// Reading the fields of a service's JSON answer without trusting its types: services write a
// number as a string or a string as a number, leave fields out or send null. Each reader takes
// what it can and gives an empty value for the rest; none throws.

// The parsed text, or a discarded value when it is not JSON.
[[nodiscard]] nlohmann::json ParseJson(std::string_view text);

// A string field, or a whole number written as a number; empty for anything else.
[[nodiscard]] std::string JsonText(const nlohmann::json& object, const char* key);
// A whole number written as a number or as decimal digits; null for anything else, for a number
// with a fraction or one that does not fit.
[[nodiscard]] std::optional<int64_t> JsonInteger(const nlohmann::json& object, const char* key);
// A finite number written as a number or as a decimal string.
[[nodiscard]] std::optional<double> JsonNumber(const nlohmann::json& object, const char* key);
// True for true, "true", 1 and "1"; false for anything else.
[[nodiscard]] bool JsonTrue(const nlohmann::json& object, const char* key);
// The field when it is an object or a list of that kind; null otherwise.
[[nodiscard]] const nlohmann::json* JsonObject(const nlohmann::json& object, const char* key);
[[nodiscard]] const nlohmann::json* JsonList(const nlohmann::json& object, const char* key);

}  // namespace vantrel
