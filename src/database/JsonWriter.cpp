/*
 * Turns numbers and strings into JSON text and builds objects in two ways: JsonObject gathers text
 * in memory, and JsonStreamWriter writes each piece to a FILE as it goes. Both put a separator
 * before every member except the first. WriteNumber is shared by both, so a number prints the same
 * wherever it appears.
 */
#include "JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace {

// Writes the number's text into buf (64 characters are always enough) and returns its end.
template <typename Real> char *WriteNumber(Real value, char *buf)
{
    // JSON has no form for NaN or infinity.
    if (!std::isfinite(value))
        return std::copy_n("null", 4, buf);
    // -0 compares equal to 0, so its sign is dropped and it prints as "0".
    if (value == 0) {
        *buf = '0';
        return buf + 1;
    }
    // Whole numbers read better without an exponent ("100000", not "1e+05").
    const bool whole = std::fabs(value) < Real(1e16) && value == std::floor(value);
    // to_chars without a format writes the shortest text that reads back to the same value in the
    // argument's type, so a float 0.8f prints as "0.8".
    const auto result = whole ? std::to_chars(buf, buf + 64, value, std::chars_format::fixed)
                              : std::to_chars(buf, buf + 64, value);
    return result.ptr;
}

template <typename Real> std::string NumberText(Real value)
{
    char buf[64];
    return std::string(buf, WriteNumber(value, buf));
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
    std::string out;
    out.reserve(utf8.size() + 2);
    out += '"';
    // Most texts (keys, months, names) need no escape: copied whole.
    const auto plain = std::find_if(utf8.begin(), utf8.end(), [](char c) {
        // The casts to unsigned char matter: char may be signed, and UTF-8 bytes of 0x80 and above
        // would then be negative and be escaped. With the cast they pass through unchanged.
        return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
    });
    out.append(utf8.begin(), plain);
    utf8.remove_prefix(static_cast<std::size_t>(plain - utf8.begin()));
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
    out += '"';
    return out;
}

std::string JsonString(const QString &text)
{
    return JsonString(text.toStdString());
}

JsonObject &JsonObject::add(const std::string &key, const std::string &rawJson)
{
    // m_text starts as "{", so a length above 1 means a member is already there and needs a comma
    // first.
    if (m_text.size() > 1)
        m_text += ", ";
    m_text += JsonString(key);
    m_text += ": ";
    m_text += rawJson;
    return *this;
}

JsonStreamWriter::JsonStreamWriter(std::FILE *out) : m_out(out)
{
    // The opening brace is written at once. The object stays open until end() is called, since
    // nothing else closes it.
    put('{');
}

JsonStreamWriter &JsonStreamWriter::member(std::string_view key, double value)
{
    beginMember(key);
    number(value);
    return *this;
}

void JsonStreamWriter::end()
{
    put("}\n");
}

void JsonStreamWriter::beginMember(std::string_view key)
{
    if (!m_first)
        put(", ");
    m_first = false;
    put(JsonString(key));
    put(": ");
}

void JsonStreamWriter::number(double value)
{
    char buf[64];
    put(std::string_view(buf, static_cast<std::size_t>(WriteNumber(value, buf) - buf)));
}
