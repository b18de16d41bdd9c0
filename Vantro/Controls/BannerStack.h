#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <optional>

namespace Vantro {

class AppModel;
class Banner;

// The banners laid over the top of Live's display, centred, at most 720 wide
// and inset 10 from the display's edges, 8 apart: first at most one for the
// input's state, then the notice. Each follows the model at once. A notice
// clears itself 8 s after it appeared unless a newer text replaced it; the same
// text written again keeps its time, and a notice still shown when the stack
// goes is cleared with it.
class BannerStack : public QWidget {
    Q_OBJECT
public:
    // The input-state banners, one of them shown at a time.
    enum class State { disconnected, failed, needsPermission, permissionDenied, mono };

    BannerStack(AppModel& model, QWidget* parent);
    ~BannerStack() override;

    Banner* stateBanner(State state) const { return states_[std::size_t(state)]; }
    Banner* noticeBanner() const { return notice_; }
    // Runs while a notice shows; it clears the notice it was started for.
    QTimer& noticeTimer() { return noticeTimer_; }

    // Sizes and places the stack over the top of its parent.
    void fit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showState();
    void showNotice();
    void expireNotice();

    AppModel& model_;
    std::array<Banner*, 5> states_;
    Banner* notice_;
    QTimer noticeTimer_;
    // What the state banner shows now.
    std::optional<State> shownState_;
    QString shownText_;
    // The text the running timer clears.
    QString noticeText_;
};

} // namespace Vantro
