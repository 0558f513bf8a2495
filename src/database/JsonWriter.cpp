#include "JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

template <typename Real> std::string NumberText(Real value)
{
    if (!std::isfinite(value))
        return "null";
    if (value == 0)
        return "0";
    char buf[64];
    // Whole numbers read better without an exponent ("100000", not "1e+05").
    const bool whole = std::fabs(value) < Real(1e16) && value == std::floor(value);
    const auto result = whole
                            ? std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed)
                            : std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

} // namespace

std::string JsonNumber(double value)
{
    return NumberText(value);
}

std::string JsonSingle(float value)
{
    return NumberText(value);
}

std::string JsonString(std::string_view utf8)
{
    std::string out = "\"";
    for (const char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
                out += buf;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string JsonString(const QString &text)
{
    return JsonString(text.toStdString());
}

JsonObject &JsonObject::add(const std::string &key, const std::string &rawJson)
{
    if (m_text.size() > 1)
        m_text += ", ";
    m_text += JsonString(key) + ": " + rawJson;
    return *this;
}
