#pragma once

#include "Platform/Desktop/TintLabel.h"

namespace SonivetApp {

// One line of plain text in the secondary style, cut in the middle to the
// width it is given, so both ends of a long path stay readable; the whole text
// is its tooltip.
class ElidedLabel : public Desktop::TintLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    const QString& fullText() const { return full_; }
    void setFullText(const QString& text);

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString full_;
};

} // namespace SonivetApp
