/*
 * Routes link clicks and resource loading through its own code, so the markup of the notes decides
 * neither.
 */
#include "Platform/Updates/NotesBrowser.h"

#include <QDesktopServices>

namespace Updates {

NotesBrowser::NotesBrowser(QWidget* parent)
    : QTextBrowser(parent)
{
    // With both off, a click only emits anchorClicked, and the scheme test below decides what
    // opens.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setMinimumHeight(160);
    connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& link) {
        if (link.scheme() == QLatin1String("https"))
            QDesktopServices::openUrl(link);
    });
}

void NotesBrowser::setNotes(const QString& notes, const QString& format)
{
    if (format == QLatin1String("plain"))
        setPlainText(notes);
    else
        setHtml(notes);
}

QVariant NotesBrowser::loadResource(int, const QUrl&)
{
    return {};
}

} // namespace Updates
