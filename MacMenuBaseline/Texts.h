#pragma once

#include <QString>

namespace MacMenuBaseline {

// The module's text for `key`, its English wording, in `language`: from that
// language's table among the module's resources; the key itself when the table
// or the key is missing.
QString localizedText(const QString& key, const QString& language);

// The same in the language of this process.
QString text(const QString& key);

} // namespace MacMenuBaseline
