#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace update_banner {

// The application's windows front to back, as far as the process can tell:
// the order in which they were last activated, most recent first. Qt keeps
// no such order, so it is recorded from the window activations the
// application sees once the recorder exists. One per process; main thread only.
class WindowOrder : public QObject {
public:
    static WindowOrder& shared();

    // The top-level widgets, the activated ones first, most recent first, then
    // the others in the application's order.
    QList<QWidget*> frontToBack() const;
    // The normal window (Qt::Window) activated last; none when it is gone.
    QWidget* lastMain() const { return lastMain_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WindowOrder();
    void record(QWidget* window);

    QList<QPointer<QWidget>> activated_;
    QPointer<QWidget> lastMain_;
};

} // namespace update_banner
