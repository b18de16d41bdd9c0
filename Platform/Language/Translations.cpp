/*
 * Looks texts up in one translator per path, held in a static map, and falls back to the English
 * source text.
 */
#include "Platform/Language/Translations.h"

#include <QMap>
#include <QTranslator>

#include <memory>

namespace Language {

namespace {

const QTranslator& translator(const QString& qmPath)
{
    static QMap<QString, std::shared_ptr<QTranslator>> loaded;
    // A new path gets a null pointer here, which marks it as not tried yet; a failed load leaves a
    // translator behind, so it is not repeated.
    std::shared_ptr<QTranslator>& translator = loaded[qmPath];
    if (!translator) {
        translator = std::make_shared<QTranslator>();
        // A language without translations leaves the translator empty: English.
        (void)translator->load(qmPath);
    }
    return *translator;
}

} // namespace

QString translate(const QString& qmPath, const char* context, const char* english)
{
    const QString translated = translator(qmPath).translate(context, english);
    return translated.isEmpty() ? QString::fromUtf8(english) : translated;
}

} // namespace Language
