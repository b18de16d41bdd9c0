#include "update_banner/UpdateBannerView.h"

#include "update_banner/Texts.h"
#include "update_banner/UpdateBanner.h"

namespace update_banner {

UpdateBannerView::UpdateBannerView(UpdateBanner& banner, QWidget* parent) : QWidget(parent), banner_(banner)
{
    setObjectName(QStringLiteral("UpdateBanner"));
    setAccessibleName(updateAvailableLabel());
}

} // namespace update_banner
