#pragma once

// The one JSON writer of the product files and the batch interface: keys come out in the order
// they are added (which QJsonObject, sorting its keys, would lose), numbers in their shortest form
// that reads back to the same value, whole numbers without an exponent.

#include <QString>

#include <string>
#include <string_view>
#include <vector>

std::string JsonNumber(double value); // "null" when not finite
std::string JsonSingle(float value);  // shortest single form: 0.8f is 0.8
std::string JsonString(std::string_view utf8);
std::string JsonString(const QString &text);

template <typename T> std::string JsonArray(const std::vector<T> &values, std::size_t first = 0)
{
    std::string out = "[";
    for (std::size_t i = first; i < values.size(); ++i) {
        if (i > first)
            out += ", ";
        out += JsonNumber(static_cast<double>(values[i]));
    }
    return out + "]";
}

class JsonObject
{
public:
    JsonObject &add(const std::string &key, const std::string &rawJson);
    JsonObject &add(const std::string &key, double value) { return add(key, JsonNumber(value)); }
    std::string text() const { return m_text + "}"; }

private:
    std::string m_text = "{";
};
