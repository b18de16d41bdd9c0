/*
 * Builds the About window when it is first asked for and brings the same one forward afterwards.
 * showAboutPanel keeps the window in a static guarded pointer and calls makePanel when that
 * pointer is null. makePanel stacks the labels in one column and lets the layout fix the window's
 * size. The icon, version and font are read from QApplication while the panel is built, so the
 * application has to set them before the first call.
 */
#include "SonivetApp/Shell/AboutPanel.h"

#include "Platform/Desktop/TextStyle.h"
#include "SonivetApp/Shell/ProductConstants.h"
#include "SonivetApp/Shell/WindowKeys.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace SonivetApp {

namespace {

// The functions here belong to no QObject class and so have no tr() of their own; they pass this
// context to translate() instead.
constexpr const char* context = "SonivetApp::AboutPanel";

// What each mode does, safety and privacy, and what goes online, translated
// as one text; the measuring disclaimer follows as it stands.
QString credits()
{
    // The adjacent literals join into a single lookup key, so changing one word anywhere leaves
    // existing translations unmatched and the English shows. The closing blank line makes the
    // disclaimer a paragraph of its own.
    return QCoreApplication::translate(
               context,
               "Files: checks a folder of audio against a named loudness delivery spec (EBU R 128, Apple Podcasts, "
               "Spotify, YouTube, ATSC A/85). It measures integrated loudness, loudness range and true peak, gives a "
               "pass or fail for each file, writes CSV and PDF reports, and writes fixes as new files (gain, with a "
               "true-peak limiter when the peaks need it).\n\n"
               "Live: a two-channel oscilloscope, spectrum analyzer and signal generator for an audio interface, "
               "with the same loudness meter.\n\n"
               "Safety: Live mode is for line-level, AC-coupled audio signals only. Connect nothing but equipment "
               "made for an audio input, never mains or high voltage.\n\n"
               "Privacy: the audio never leaves this computer, and nothing is recorded.\n\n"
               "Sonivet goes online only to look for updates, and collects nothing.\n\n") +
           measuringDisclaimer();
}

QLabel* centredLabel(const QString& text, const QFont& font, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // QLabel otherwise guesses the format from the text and could read markup into it.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter);
    label->setFont(font);
    return label;
}

QWidget* makePanel()
{
    // Parentless, so it outlives any window it was opened from.
    auto* panel = new QWidget(nullptr, Qt::Dialog);
    panel->setObjectName(QStringLiteral("about"));
    panel->setWindowTitle(QCoreApplication::translate(context, "About Sonivet"));
    panel->setAttribute(Qt::WA_QuitOnClose, false);
    const QFont font = QApplication::font();

    auto* icon = new QLabel(panel);
    icon->setObjectName(QStringLiteral("icon"));
    // The size is an upper limit: an icon with only smaller images gives a smaller pixmap, and a
    // null icon leaves the label blank.
    icon->setPixmap(QApplication::windowIcon().pixmap(64, 64));
    icon->setAlignment(Qt::AlignHCenter);
    QFont nameFont = Desktop::textFont(Desktop::TextStyle::title3, font);
    nameFont.setBold(true);
    auto* name = centredLabel(QStringLiteral("Sonivet"), nameFont, panel);
    name->setObjectName(QStringLiteral("name"));
    // The number goes in after translation, so a translator can place %1 anywhere in the phrase.
    auto* version = centredLabel(QCoreApplication::translate(context, "Version %1").arg(QApplication::applicationVersion()),
                                 Desktop::textFont(Desktop::TextStyle::caption, font), panel);
    version->setObjectName(QStringLiteral("version"));
    // Plain text in the palette's colour for labels on a window, so a dark
    // theme keeps it readable.
    auto* text = new QLabel(credits(), panel);
    text->setObjectName(QStringLiteral("credits"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setFont(Desktop::textFont(Desktop::TextStyle::caption, font));
    text->setForegroundRole(QPalette::WindowText);
    // Wrapped text has no natural width. Fixing it at 380 lets the label work out its height,
    // which the window's size then follows.
    text->setFixedWidth(380);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(24, 20, 24, 24);
    layout->addWidget(icon);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addSpacing(10);
    layout->addWidget(text);
    // The window takes the layout's size hint and can't be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    addWindowKeys(*panel);
    return panel;
}

} // namespace

void showAboutPanel()
{
    // QPointer turns null if the widget is destroyed, so the next call builds a new panel instead
    // of using a dangling pointer.
    static QPointer<QWidget> panel;
    if (!panel)
        panel = makePanel();
    panel->show();
    panel->raise();
    panel->activateWindow();
}

} // namespace SonivetApp
