#pragma once

#include <QString>
#include <QWidget>

namespace update_banner {

// The offer's one line: the first of three wordings that fits the width the
// bar leaves it, chosen again on each resize. Named for assistive technologies
// by the wording it shows.
class UpdateBannerDescription : public QWidget {
    Q_OBJECT
public:
    // The wordings, longest first.
    enum class Candidate { titleAndCurrentVersion, title, version };

    explicit UpdateBannerDescription(QWidget* parent = nullptr);

    // `title` and `currentVersion` side by side, else `title`, else `version`.
    void setTexts(const QString& title, const QString& currentVersion, const QString& version);
    Candidate candidate() const { return candidate_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The title and version are set in medium weight.
    QFont mediumFont() const;
    // The widths of the longest wording's two parts.
    int titleWidth() const;
    int currentVersionWidth() const;
    void choose();

    QString title_;
    QString currentVersion_;
    QString version_;
    Candidate candidate_ = Candidate::titleAndCurrentVersion;
};

} // namespace update_banner
