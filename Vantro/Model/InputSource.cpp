/*
 * Maps an input source to one string and back: a device travels as its uid, a file returns as the
 * demo.
 */
#include "Vantro/Model/InputSource.h"

namespace Vantro {

InputSource InputSource::persisted(const QString& text)
{
    if (text.isEmpty() || text == QLatin1String("demo"))
        return demo();
    return device(text.toStdString());
}

QString InputSource::persistedText() const
{
    return kind == Kind::device ? QString::fromStdString(uid) : QStringLiteral("demo");
}

} // namespace Vantro
