/*
 * Builds the whole offer in the constructor from one item: heading, message, notes if there are
 * any, then buttons that each pass one Reply to the same callback.
 */
#include "Platform/Updates/OfferWindow.h"

#include "Platform/Updates/NotesText.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace Updates {

OfferWindow::OfferWindow(const Item& item, const QString& runningVersion, std::function<void(Reply)> reply,
                         QWidget* parent)
    : Window(parent)
{
    setHeading(tr("A new version of Sonivet is available!"));
    QString message = tr("Sonivet %1 is now available—you have %2.").arg(item.version, runningVersion);
    if (item.critical)
        message += QLatin1Char(' ') + tr("This update is important.");
    if (!item.isInformationOnly())
        message += QLatin1Char(' ') + tr("Would you like to install it now?");
    setMessage(message);
    if (!item.notes.isEmpty()) {
        auto* title = new QLabel(tr("Release Notes:"));
        // Feed text, not signed: shown as plain lines, never laid out as HTML.
        auto* notes = new QPlainTextEdit;
        notes->setObjectName(QStringLiteral("ReleaseNotes"));
        notes->setReadOnly(true);
        notes->setMinimumHeight(160);
        // An empty format is passed as none, which notesText reads as HTML; the empty string
        // itself would count as a format other than "html" and leave the tags in the text.
        notes->setPlainText(notesText(item.notes, item.notesFormat.isEmpty() ? std::nullopt
                                                                             : std::optional(item.notesFormat)));
        addBody(title);
        addBody(notes, 1);
        resize(560, 420);
    }
    if (!item.critical)
        addButton(tr("Skip This Version"), [reply] { reply(Reply::skip); });
    addButton(tr("Remind Me Later"), [reply] { reply(Reply::dismiss); });
    // Both labels answer install, so whoever gets the reply must look at the item to tell a page
    // to read from an archive to install.
    addButton(item.isInformationOnly() ? tr("Learn More…") : tr("Install Update"), [reply] { reply(Reply::install); });
}

} // namespace Updates
