#pragma once

// What a declared analysis writes to files, from its declarations alone: JSON (the batch
// interface's output), CSV (semicolons, a decimal comma, every digit, no exponent) and an Excel
// workbook (the product and the parameters on a first sheet, then a sheet a table).

#include "engine/Analysis.h"

#include <QString>

#include <string>
#include <utility>
#include <vector>

// The output as one JSON object and a line end: the facts, then each table as an array of row
// objects (the key, the status, then the figures; a cell absent is left out).
std::string AnalysisJson(const AnalysisOutput &output);

// The tables as CSV: a header row, then a row a line (the key, the figures, the status last);
// with more than one table, each under a line with its name and after a blank line.
std::string AnalysisCsv(const AnalysisOutput &output);

// A figure as the CSV writes it: the shortest text that reads back to the value, without an
// exponent, with a decimal comma; empty when the value is not a number.
std::string CsvNumber(double value);

// The workbook of a run: a first sheet "Produto" with the product's name, the facts and the
// parameters given (labelled as the window labels them), then a sheet a table: headings bold
// and frozen, numbers as numbers in the column's format. False with error set to one line when
// the file cannot be written.
bool WriteAnalysisWorkbook(const QString &path, const Analysis &analysis,
                           const ParameterValues &values, const AnalysisOutput &output,
                           QString &error);
