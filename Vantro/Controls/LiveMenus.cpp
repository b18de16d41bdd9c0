/*
 * Creates Live's menu actions and keeps their titles, ticks, enabled states and shortcuts in line
 * with the model. Triggering an action calls the model directly or edits a copy of the setup
 * through write. The model's change signals then lead to update, which refreshes every action from
 * the model's state, so the handlers do not touch the titles themselves. Actions made by add are
 * listed in items_ with their key and condition, and update walks that list.
 */
#include "Vantro/Controls/LiveMenus.h"

#include "Vantro/Model/AppModel.h"

#include "ScopeKit/Steps.h"

#include <QAction>
#include <QMenu>

namespace Vantro {

using ScopeKit::DisplayMode;
using ScopeKit::ScopeSetup;
using ScopeKit::TriggerMode;

LiveMenus::LiveMenus(AppModel& model, bool active, QWidget* parent)
    : QObject(parent), model_(model), active_(active), scope_(new QMenu(tr("Scope"), parent)),
      generator_(new QMenu(tr("Generator"), parent))
{
    // Capturing this reference by reference binds the lambdas to the model itself, not to the
    // local name, so they stay valid after the constructor returns, for as long as the model
    // lives.
    AppModel& m = model_;
    // The title is left empty because it depends on the state; update fills it in before the
    // constructor ends. The same goes for turnGenerator_ and controls_.
    runStop_ = add({}, Qt::CTRL | Qt::Key_R, [&m] { m.runStop(); });
    scope_->addAction(runStop_);
    scope_->addAction(add(tr("Single"), Qt::CTRL | Qt::SHIFT | Qt::Key_R, [&m] { m.singleShot(); }));
    scope_->addAction(add(tr("Auto Set"), Qt::CTRL | Qt::Key_K, [&m] { m.autoSet(); }));
    scope_->addSeparator();
    scope_->addAction(add(tr("Trigger: Auto"), Qt::CTRL | Qt::ALT | Qt::Key_1,
                          [this] { write([](ScopeSetup& s) { s.trigger.mode = TriggerMode::auto_; }); }));
    scope_->addAction(add(tr("Trigger: Normal"), Qt::CTRL | Qt::ALT | Qt::Key_2,
                          [this] { write([](ScopeSetup& s) { s.trigger.mode = TriggerMode::normal; }); }));
    // Unlike the other two modes this goes through singleShot, the same call as the Single item,
    // and does not write the mode here.
    scope_->addAction(add(tr("Trigger: Single"), Qt::CTRL | Qt::ALT | Qt::Key_3, [&m] { m.singleShot(); }));
    scope_->addAction(add(tr("Trigger Level to 50 %"), Qt::CTRL | Qt::Key_L, [&m] { m.triggerLevelTo50(); }));
    scope_->addSeparator();
    // A negative step goes to a shorter time per division, a positive one to a longer.
    scope_->addAction(add(tr("Faster Time Base"), Qt::CTRL | Qt::Key_BracketLeft, [this] { stepTimebase(-1); }));
    scope_->addAction(add(tr("Slower Time Base"), Qt::CTRL | Qt::Key_BracketRight, [this] { stepTimebase(1); }));
    scope_->addSeparator();
    timeCursors_ = add(tr("Time Cursors"), Qt::CTRL | Qt::SHIFT | Qt::Key_T,
                       [this] { write([](ScopeSetup& s) { s.cursors.showTime = !s.cursors.showTime; }); });
    levelCursors_ = add(tr("Level Cursors"), Qt::CTRL | Qt::SHIFT | Qt::Key_L,
                        [this] { write([](ScopeSetup& s) { s.cursors.showLevel = !s.cursors.showLevel; }); });
    for (QAction* toggle : {timeCursors_, levelCursors_}) {
        // Qt flips the tick itself when a checkable action is triggered; update then sets it from
        // the setup, which has the last word. Its setChecked emits toggled but not triggered, so
        // it does not run the handler again.
        toggle->setCheckable(true);
        scope_->addAction(toggle);
    }
    scope_->addSeparator();
    scope_->addAction(add(tr("Calibrate Channel 1…"), {}, [&m] { m.setSheet(Sheet::calibrate(0)); }));
    // A running mono input has no channel 2 to calibrate.
    scope_->addAction(add(tr("Calibrate Channel 2…"), {}, [&m] { m.setSheet(Sheet::calibrate(1)); }, [&m] {
        return !(m.inputState().isRunning() && m.inputState().channels < 2);
    }));

    turnGenerator_ = add({}, Qt::CTRL | Qt::SHIFT | Qt::Key_G, [&m] { m.turnGenerator(!m.generatorOn()); });
    generator_->addAction(turnGenerator_);
    generator_->addAction(add(tr("Restart Sweep or Burst"), {}, [&m] { m.applyGenerator(true); }));
    generator_->addSeparator();
    generator_->addAction(add(
        tr("Run Bode Sweep"), {},
        [this] {
            // The Bode panel shows whatever the start does, a refusal included.
            write([](ScopeSetup& s) { s.display = DisplayMode::bode; });
            model_.startBodeSweep();
        },
        [&m] { return !m.bodeRunning(); }));
    // Its condition is the opposite of the one on Run Bode Sweep, so at most one of the two is
    // enabled at a time.
    generator_->addAction(
        add(tr("Stop Bode Sweep"), {}, [&m] { m.cancelBodeSweep(); }, [&m] { return m.bodeRunning(); }));

    const std::pair<QString, DisplayMode> displays[] = {
        {tr("Scope"), DisplayMode::scope}, {tr("Scope and Spectrum"), DisplayMode::scopeAndSpectrum},
        {tr("Spectrum"), DisplayMode::spectrum}, {tr("XY"), DisplayMode::xy},
        {tr("Bode"), DisplayMode::bode}, {tr("Spectrogram"), DisplayMode::spectrogram},
    };
    // Qt's digit keys have consecutive codes, so the table's order sets the shortcuts: Ctrl+1 for
    // Scope up to Ctrl+6 for Spectrogram. Moving a row changes its key.
    int digit = Qt::Key_1;
    for (const auto& [title, mode] : displays)
        view_ << add(title, Qt::CTRL | Qt::Key(digit++),
                     [this, mode] { write([mode](ScopeSetup& s) { s.display = mode; }); });
    view_ << divider();
    controls_ = add({}, Qt::CTRL | Qt::ALT | Qt::Key_I, [&m] { m.setShowInspector(!m.showInspector()); });
    view_ << controls_ << divider();

    // These signals cover the state that update and the items' conditions read. A new condition
    // that reads other state needs its signal added here, or the item goes stale.
    for (auto signal : {&AppModel::setupChanged, &AppModel::runningChanged, &AppModel::generatorOnChanged,
                        &AppModel::bodeRunningChanged, &AppModel::showInspectorChanged, &AppModel::inputStateChanged})
        connect(&model_, signal, this, &LiveMenus::update);
    // Comes last, since update uses the actions and the filled items_.
    update();
}

void LiveMenus::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    update();
}

void LiveMenus::update()
{
    runStop_->setText(model_.running() ? tr("Stop") : tr("Run"));
    turnGenerator_->setText(model_.generatorOn() ? tr("Turn Generator Off") : tr("Turn Generator On"));
    controls_->setText(model_.showInspector() ? tr("Hide Controls") : tr("Show Controls"));
    timeCursors_->setChecked(model_.setup().cursors.showTime);
    levelCursors_->setChecked(model_.setup().cursors.showLevel);
    // QAction's setters return at once when nothing changes, so an update costs little.
    for (const Item& item : items_) {
        // An item without a condition follows active_ alone.
        item.action->setEnabled(active_ && (!item.applies || item.applies()));
        // An inactive item gives up its shortcut, leaving the key free for other actions in the
        // window; item.key keeps it so that it can be put back.
        item.action->setShortcut(active_ ? item.key : QKeySequence());
    }
}

QAction* LiveMenus::add(const QString& title, const QKeySequence& key, std::function<void()> act,
                        std::function<bool()> applies)
{
    auto* action = new QAction(title, this);
    connect(action, &QAction::triggered, this, std::move(act));
    // Registering the action here puts it under update's control. Dividers are made without add
    // and so have neither a key nor an enabled state to maintain.
    items_.push_back({action, key, std::move(applies)});
    return action;
}

QAction* LiveMenus::divider()
{
    auto* action = new QAction(this);
    action->setSeparator(true);
    return action;
}

void LiveMenus::write(const std::function<void(ScopeSetup&)>& change)
{
    // Starts from the model's current setup each time and hands back the whole of it, so settings
    // that `change` leaves alone keep their values.
    ScopeSetup setup = model_.setup();
    change(setup);
    model_.setSetup(setup);
}

// One rung of the time-per-division ladder from the rung nearest the current
// value, held at the ladder's ends.
void LiveMenus::stepTimebase(int rungs)
{
    write([rungs](ScopeSetup& s) {
        s.timebase.secondsPerDivision = ScopeKit::Steps::step(ScopeKit::Steps::timePerDivision(), rungs,
                                                              s.timebase.secondsPerDivision);
    });
}

} // namespace Vantro
