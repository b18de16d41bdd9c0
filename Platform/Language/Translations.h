#pragma once

#include <QString>

namespace Language {

// The translation of `english` in `context` from the compiled translations at
// `qmPath` (a module's own resource, never installed on the application),
// loaded on first use and kept; the English itself where there is none.
// Main thread only.
QString translate(const QString& qmPath, const char* context, const char* english);

} // namespace Language
