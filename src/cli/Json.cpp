/*
 * Formats numbers and strings as JSON text, and builds objects one member at a time from values
 * that are already JSON text.
 */
#include "Json.h"

#include <charconv>
#include <cmath>

std::string JsonNumber(double value)
{
    // NaN and the infinities have no JSON form, so they print as null.
    if (!std::isfinite(value))
        return "null";
    if (value == 0)
        return "0";
    char buf[64];
    // Whole numbers read better without an exponent ("100000", not "1e+05").
    const bool whole = std::fabs(value) < 1e16 && value == std::floor(value);
    // Whole values below 1e16 take the fixed form, so 100000 gives "100000". Anything else takes
    // the shortest form that reads back the same: 0.1 gives "0.1" and 1e20 gives "1e+20".
    const auto result = whole ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed)
                              : std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

std::string JsonString(const QString &text)
{
    std::string out = "\"";
    for (const char c : text.toStdString()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

JsonObject &JsonObject::add(const std::string &key, const std::string &rawJson)
{
    // The comma goes in only once the text holds more than its first character, so the first
    // member gets none; returning *this lets calls to add chain.
    if (m_text.size() > 1)
        m_text += ", ";
    m_text += JsonString(QString::fromStdString(key)) + ": " + rawJson;
    return *this;
}
