#pragma once

#include <QTextBrowser>

namespace Updates {

// Release notes from the feed: shown as they come, loading nothing (no
// images, no style sheets) and opening only https links, in the browser.
class NotesBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit NotesBrowser(QWidget* parent = nullptr);

    // "plain" shows the text as it stands; "html" or no format reads it as HTML.
    void setNotes(const QString& notes, const QString& format);

    QVariant loadResource(int type, const QUrl& name) override;
};

} // namespace Updates
