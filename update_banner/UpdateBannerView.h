#pragma once

#include <QWidget>

namespace update_banner {

class UpdateBanner;

// The bar that offers the banner's update inside a window.
class UpdateBannerView : public QWidget {
    Q_OBJECT
public:
    explicit UpdateBannerView(UpdateBanner& banner, QWidget* parent = nullptr);

private:
    UpdateBanner& banner_;
};

} // namespace update_banner
