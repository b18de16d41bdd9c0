#pragma once

#include <QWidget>

namespace SonivetApp {

// The settings window's "Privacy" tab: what the application reads, writes and
// sends, where it keeps its settings and data, and what its readings are not.
class PrivacyTab : public QWidget {
    Q_OBJECT
public:
    explicit PrivacyTab(QWidget* parent = nullptr);
};

} // namespace SonivetApp
