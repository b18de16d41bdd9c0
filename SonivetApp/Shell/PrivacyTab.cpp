#include "SonivetApp/Shell/PrivacyTab.h"

#include "SonivetApp/Shell/Explanation.h"
#include "SonivetApp/Shell/ProductConstants.h"

#include "Platform/Desktop/PathText.h"
#include "Platform/Desktop/Settings.h"
#include "Platform/Desktop/TintLabel.h"
#include "Vantro/Model/LiveConfiguration.h"
#include "Vantro/Model/Persistence.h"

#include <QGroupBox>
#include <QVBoxLayout>

namespace SonivetApp {
namespace {

Desktop::TintLabel* text(const QString& words, Desktop::Tint tint, QWidget* parent)
{
    auto* label = new Desktop::TintLabel(std::move(tint), parent);
    label->setWordWrap(true);
    label->setText(words);
    return label;
}

} // namespace

PrivacyTab::PrivacyTab(QWidget* parent) : QWidget(parent)
{
    const QString product = QStringLiteral("Sonivet");
    // The places named are the real ones, so the text stays true wherever the
    // desktop keeps settings and data.
    const QString settingsFile = Desktop::Settings::store()->fileName();
    const QString dataFolder =
        Desktop::pathText(Vantro::Persistence(Vantro::LiveConfiguration::supportFolderName() + "/Live").folder);

    auto* group = new QGroupBox(this);
    auto* texts = new QVBoxLayout(group);
    texts->setSpacing(12);
    texts->addWidget(text(tr("Your audio never leaves this computer. Files are read where they are, and fixed copies "
                             "are written as new files; the originals are never changed. Nothing is collected or "
                             "sent anywhere."),
                          Desktop::primaryTint(), group));
    texts->addWidget(text(tr("%1’s Live mode reads the audio input you choose only while it is on screen, to draw "
                             "and measure it. Nothing is recorded, and files are written only when you export.")
                              .arg(product),
                          Desktop::primaryTint(), group));
    texts->addWidget(text(tr("%1 goes online only to look for updates. Its settings (the chosen preset, dual mono, "
                             "where copies go, Live’s setup) live in %2, and saved setups, references and "
                             "calibrations in %3.")
                              .arg(product, settingsFile, dataFolder),
                          Desktop::secondaryTint(), group));
    texts->addWidget(explanationLabel(measuringDisclaimer(), group));

    auto* column = new QVBoxLayout(this);
    column->addWidget(group);
    column->addStretch(1);
}

} // namespace SonivetApp
