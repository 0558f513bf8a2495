#pragma once

// The one reader of a declared parameter typed as text (on a command line): checked by its
// kind, with the refusal said in the caller's language.

#include "engine/Analysis.h"

#include <QString>

enum class MessageLanguage { English, Portuguese };

// Reads the value of the parameter, given as flag (its "--key"), into values; on a bad value
// sets error to one line naming the flag and returns false.
bool ReadParameter(const ParameterDecl &parameter, const QString &text, ParameterValues &values,
                   QString &error, MessageLanguage language = MessageLanguage::English);
