#pragma once

// The one JSON writer of the product files and the batch interface: keys come out in the order
// they are added (which QJsonObject, sorting its keys, would lose), numbers in their shortest form
// that reads back to the same value, whole numbers without an exponent.

#include <QString>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

std::string JsonNumber(double value); // "null" when not finite
std::string JsonSingle(float value);  // shortest single form: 0.8f is 0.8
std::string JsonString(std::string_view utf8);
std::string JsonString(const QString &text);

class JsonObject
{
public:
    JsonObject &add(const std::string &key, const std::string &rawJson);
    JsonObject &add(const std::string &key, double value) { return add(key, JsonNumber(value)); }
    std::string text() const { return m_text + "}"; }

private:
    std::string m_text = "{";
};

// One JSON object written straight to a stream as it goes, for large outputs: no text is built in
// memory. Members come out in the order written, numbers as JsonNumber writes them.
class JsonStreamWriter
{
public:
    explicit JsonStreamWriter(std::FILE *out);

    JsonStreamWriter &member(std::string_view key, double value);
    // values[first..last] as an array.
    template <typename T>
    JsonStreamWriter &series(std::string_view key, const std::vector<T> &values, std::size_t first,
                             std::size_t last)
    {
        beginMember(key);
        writeRow(values, first, last);
        return *this;
    }
    // rows[firstRow..lastRow] as an array of arrays, each row's columns first..last.
    template <typename Row>
    JsonStreamWriter &rows(std::string_view key, const std::vector<Row> &rows, std::size_t firstRow,
                           std::size_t lastRow, std::size_t firstColumn, std::size_t lastColumn)
    {
        beginMember(key);
        put('[');
        for (std::size_t r = firstRow; r <= lastRow && r < rows.size(); ++r) {
            if (r > firstRow)
                put(", ");
            writeRow(rows[r], firstColumn, lastColumn);
        }
        put(']');
        return *this;
    }
    // Closes the object and ends the line.
    void end();

private:
    template <typename Values>
    void writeRow(const Values &values, std::size_t first, std::size_t last)
    {
        put('[');
        for (std::size_t i = first; i <= last && i < values.size(); ++i) {
            if (i > first)
                put(", ");
            number(static_cast<double>(values[i]));
        }
        put(']');
    }
    void beginMember(std::string_view key);
    void number(double value);
    void put(char c) { std::fputc(c, m_out); }
    void put(std::string_view text) { std::fwrite(text.data(), 1, text.size(), m_out); }

    std::FILE *m_out;
    bool m_first = true;
};
