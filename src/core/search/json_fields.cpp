/*
 * Reads loosely typed fields of parsed JSON. Find looks a key up only in an object, so any other
 * value yields nothing. Each reader converts what it finds or returns an empty value. Numbers
 * written as strings are parsed whole by FromText after spaces and tabs are trimmed.
 */
#include "core/search/json_fields.h"

#include <charconv>
#include <cmath>

namespace vantrel {

namespace {

using Json = nlohmann::json;

const Json* Find(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

template <typename Number>
std::optional<Number> FromText(std::string_view text) {
    // The whole trimmed text must parse: " 42\t" gives 42. "", "12abc" and "+5" give null, since
    // from_chars takes no plus sign.
    text = Trimmed(text);
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// 2^63, the first value past int64_t, exactly as a double.
constexpr double kPastInt64 = 9223372036854775808.0;

}  // namespace

Json ParseJson(std::string_view text) {
    // With exceptions off, bad text gives a discarded value instead of throwing, and is_object is
    // false for that value.
    return Json::parse(text.begin(), text.end(), nullptr, false);
}

std::string JsonText(const Json& object, const char* key) {
    const Json* field = Find(object, key);
    if (field == nullptr) return {};
    if (field->is_string()) return field->get<std::string>();
    // A whole number comes out as decimal digits, so 168 gives "168". Floats, booleans and null
    // give empty.
    if (field->is_number_integer()) return field->dump();
    return {};
}

std::optional<int64_t> JsonInteger(const Json& object, const char* key) {
    const Json* field = Find(object, key);
    if (field == nullptr) return std::nullopt;
    // Unsigned is tested first because is_number_integer is also true for unsigned values. Values
    // above INT64_MAX give null.
    if (field->is_number_unsigned()) {
        const auto value = field->get<uint64_t>();
        if (value > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<int64_t>(value);
    }
    if (field->is_number_integer()) return field->get<int64_t>();
    if (field->is_number_float()) {
        const auto value = field->get<double>();
        // A float must be whole and within [-2^63, 2^63): 3.0 gives 3, while 3.5 and 1e19 give
        // null.
        if (!std::isfinite(value) || std::trunc(value) != value || value >= kPastInt64 ||
            value < -kPastInt64)
            return std::nullopt;
        return static_cast<int64_t>(value);
    }
    if (field->is_string()) return FromText<int64_t>(field->get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<double> JsonNumber(const Json& object, const char* key) {
    const Json* field = Find(object, key);
    if (field == nullptr) return std::nullopt;
    std::optional<double> value;
    if (field->is_number()) value = field->get<double>();
    if (field->is_string()) value = FromText<double>(field->get_ref<const std::string&>());
    // from_chars accepts "inf" and "nan", so strings that parse to them are rejected here.
    if (value && !std::isfinite(*value)) return std::nullopt;
    return value;
}

bool JsonTrue(const Json& object, const char* key) {
    const Json* field = Find(object, key);
    if (field == nullptr) return false;
    if (field->is_boolean()) return field->get<bool>();
    // Only the integer 1 counts; 2 and the float 1.0 are false.
    if (field->is_number_integer()) return *field == 1;
    if (field->is_string()) {
        const auto& text = field->get_ref<const std::string&>();
        // The text is matched exactly, so "True" and "yes" are false.
        return text == "true" || text == "1";
    }
    return false;
}

const Json* JsonObject(const Json& object, const char* key) {
    const Json* field = Find(object, key);
    return field != nullptr && field->is_object() ? field : nullptr;
}

const Json* JsonList(const Json& object, const char* key) {
    const Json* field = Find(object, key);
    return field != nullptr && field->is_array() ? field : nullptr;
}

}  // namespace vantrel
