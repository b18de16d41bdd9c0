#pragma once

#include "update_banner/UpdateBanner.h"

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QPushButton;

namespace update_banner {

class ReleaseNotesPopover;
class UpdateBannerDescription;

// The install button's title for an offer: "Restart to Update" once it installs.
QString installButtonTitle(const UpdateBanner::Offer& offer);

// The bar that offers the banner's update inside a window: an icon, the
// description that fits, and a button per action of the offer, each with its
// Ctrl+Alt+Shift key while shown. Every answer goes to the banner; it draws
// nothing while no offer shows.
class UpdateBannerView : public QWidget {
    Q_OBJECT
public:
    explicit UpdateBannerView(UpdateBanner& banner, QWidget* parent = nullptr);

    // Whether the release notes are open.
    bool showNotes() const;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Follows the offer: texts, hints and the buttons it has.
    void sync();
    // The icon and the install button in the palette's colours.
    void colour();
    // "What’s New": the notes, or their address when there are no notes.
    void whatsNew();

    UpdateBanner& banner_;
    QLabel* icon_;
    UpdateBannerDescription* description_;
    QAbstractButton* whatsNew_;
    QPushButton* skip_;
    QPushButton* later_;
    QPushButton* install_;
    QPointer<ReleaseNotesPopover> popover_;
};

} // namespace update_banner
