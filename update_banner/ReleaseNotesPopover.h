#pragma once

#include "update_banner/UpdateBanner.h"

#include <QDialog>

namespace update_banner {

// The offer's release notes in a popup under the button that opened it: its
// heading, the notes as selectable plain text, "Open Release Notes" when the
// offer has an address, Close (Escape) and the install button (Return), which
// accepts.
class ReleaseNotesPopover : public QDialog {
    Q_OBJECT
public:
    ReleaseNotesPopover(const UpdateBanner::Offer& offer, QWidget* parent);

    // Shows it under `anchor`, centred on it, kept on the anchor's screen.
    void popUp(const QWidget& anchor);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace update_banner
