/*
 * Builds the menu bar once and then keeps its entries in step with the current mode and the
 * models. Each entry made by add() or divider() is stored in items_ with a Rule, and update() is
 * the one place where those rules become visibility, enabling and shortcuts. The constructor
 * creates the menus, connects the model signals to update() and ends by calling it. Triggering an
 * entry calls into the Files model, the Live controller or the window; the resulting model signal
 * brings control back to update().
 */
#include "SonivetApp/Shell/AppCommands.h"

#include "SonivetApp/Shell/AboutPanel.h"
#include "SonivetApp/Files/AppModel.h"
#include "SonivetApp/Shell/EditCommands.h"
#include "SonivetApp/Shell/MoreApps.h"
#include "SonivetApp/Shell/ProductConstants.h"
#include "SonivetApp/Shell/Updater.h"

#include "MacMenuBaseline/MenuBaseline.h"
#include "MoreAppsKit/Texts.h"
#include "Platform/Desktop/OpenURL.h"
#include "Vantro/Controls/LiveCommands.h"

#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace SonivetApp {

using SonivetKit::DeliverySpec;
using Vantro::LiveAction;

// The order matters: update() dereferences live_, fix_ and presets_, so all the menus have to
// exist before the first call. The actions hold references to the model and the window, and both
// must outlive this object.
AppCommands::AppCommands(AppModel& model, QMainWindow& window) : QObject(&window), model_(model), window_(window)
{
    QMenuBar& bar = *window.menuBar();
    QMenu& file = *bar.addMenu(tr("File"));
    QAction* quit = buildFile(file);

    QMenu& edit = *bar.addMenu(tr("Edit"));
    // The edit menu owns this object as its QObject parent, so no pointer to it is kept.
    new EditCommands(edit, window);
    edit.addSeparator();
    add(edit, tr("Settings…"), [this] { model_.openSettings(); }, {.key = Qt::CTRL | Qt::Key_Comma});

    QMenu& view = *bar.addMenu(tr("View"));
    add(view, tr("Files"), [this] { model_.setMode(Mode::files); }, {.key = Qt::CTRL | Qt::SHIFT | Qt::Key_1});
    add(view, tr("Live"), [this] { model_.setMode(Mode::live); }, {.key = Qt::CTRL | Qt::SHIFT | Qt::Key_2});
    view.addSeparator();
    // The exclusive or flips only the full-screen bit. A maximized window keeps its maximized bit,
    // and so returns to maximized when full screen is left.
    fullScreen_ = add(view, tr("Full Screen"),
                      [this] { window_.setWindowState(window_.windowState() ^ Qt::WindowFullScreen); },
                      {.key = Qt::Key_F11});
    fullScreen_->setCheckable(true);
    // Installed after fullScreen_ is set, because eventFilter uses that pointer without a check.
    window.installEventFilter(this);

    buildPresets(*bar.addMenu(tr("Preset")));

    // Live's menus stand in the bar in both modes; only in Live do they act.
    live_ = new Vantro::LiveCommands(model.live(), model.mode() == Mode::live, bar, view, fullScreen_);

    // The About group ends the Help menu, which the baseline leads with the help items.
    QMenu& help = *bar.addMenu(tr("Help"));
    help.addSeparator();
    help.addAction(tr("About Sonivet"), this, [] { showAboutPanel(); });
    help.addAction(tr("Check for Updates…"), this, [] { Updater::shared().checkForUpdates(); });
    help.addAction(MoreAppsKit::moreMacAppsMenuTitle(), this, [] { showMoreAppsWindow(); });
    // Makes the callback for one help page. It sets the page before raising the request, so
    // anything that reads the page in answer to the request finds the new one.
    const auto page = [this](HelpPage page) {
        return [this, page] {
            model_.setHelpPage(page);
            model_.raiseHelpRequest();
        };
    };
    MacMenuBaseline::MenuHelp sonivetHelp{"Sonivet", Qt::Key_F1, page(HelpPage::files(FilesTopic::start))};
    MacMenuBaseline::MenuBaseline baseline(
        MacMenuBaseline::CloseWindowAction::keyWindowClose(), std::move(sonivetHelp),
        {
            helpItem(tr("Files and Live Together"), page(HelpPage::files(FilesTopic::live))),
            helpItem(tr("Connecting Safely"), page(HelpPage::live(Vantro::HelpTopic::safety))),
            helpItem(tr("Keyboard Shortcuts"), page(HelpPage::files(FilesTopic::keys))),
            helpItem(tr("Sonivet on the Web"), [] { Desktop::openURL(productPageURL()); }),
        });
    // Its items belong to the bar; the baseline itself is not needed afterwards.
    baseline.install(bar, file, quit);

    // The rules are evaluated only inside update(), so a rule that reads another piece of model
    // state needs that state's signal connected here, or its item keeps its old look until
    // something else triggers an update.
    for (auto signal : {&AppModel::modeChanged, &AppModel::selectionChanged, &AppModel::itemsChanged,
                        &AppModel::specIDChanged, &AppModel::fixingChanged})
        connect(&model_, signal, this, &AppCommands::update);
    // What "Keep Channel 2 as Reference" and "Export Bode Sweep as CSV…" follow.
    Vantro::AppModel& live = model.live().model();
    for (auto signal : {&Vantro::AppModel::inputStateChanged, &Vantro::AppModel::bodePointsChanged})
        connect(&live, signal, this, &AppCommands::update);
    // add() attaches no shortcuts and leaves the Fix item without a title; this first pass
    // supplies both.
    update();
}

// Items appear in the order they are added. The callbacks and rules hold references to the model
// and its Live controller, not copies, so they read the state at the moment they run.
QAction* AppCommands::buildFile(QMenu& file)
{
    AppModel& m = model_;
    Vantro::LiveController& live = m.live();
    // Binds a Live action to the controller now and performs it when the item is triggered.
    const auto perform = [&live](LiveAction action) { return [&live, action] { live.perform(action); }; };
    const auto inLive = [&m] { return m.mode() == Mode::live; };
    const auto listed = [&m] { return !m.items().empty(); };
    const auto selected = [&m] { return !m.selection().isEmpty(); };

    add(file, tr("Add Files or Folders…"),
        [&m] {
            // The panel shows over Files, which receives what it chooses.
            m.setMode(Mode::files);
            m.chooseFiles();
        },
        {.key = Qt::CTRL | Qt::Key_O});
    // Needs exactly one selected file: with none or with two the item stays visible but disabled.
    add(file, tr("Open in Live Scope"), [&m] { m.openInLive(m.selection()); },
        {.applies = [&m] { return m.mode() == Mode::files && m.selection().size() == 1; }});
    file.addSeparator();
    // These items show in both modes, so keyIn is what takes their shortcuts away in Files mode,
    // while applies greys them out there.
    add(file, tr("Save Setup…"), perform(LiveAction::saveSetup),
        {.key = Qt::CTRL | Qt::Key_S, .keyIn = Mode::live, .applies = inLive});
    add(file, tr("Setups…"), perform(LiveAction::setups),
        {.key = Qt::CTRL | Qt::SHIFT | Qt::Key_O, .keyIn = Mode::live, .applies = inLive});
    add(file, tr("Play an Audio File in the Scope…"), perform(LiveAction::openFile), {.applies = inLive});
    file.addSeparator();
    add(file, tr("Keep Channel 1 as Reference"), perform(LiveAction::keepReference(0)), {.applies = inLive});
    add(file, tr("Keep Channel 2 as Reference"), perform(LiveAction::keepReference(1)),
        {.applies = [&m, &live] { return m.mode() == Mode::live && live.hasSecondChannel(); }});
    add(file, tr("Device Report…"), perform(LiveAction::deviceReport), {.applies = inLive});
    file.addSeparator();

    // The save group: Live's exports in Live mode, the Files report and list commands in Files mode.
    add(file, tr("Save Display Image…"), perform(LiveAction::exportImage), {.shownIn = Mode::live});
    // Ctrl+E and Ctrl+Shift+E are each given to two items, one per mode. Because shownIn differs
    // within each pair, update() attaches the key to only one of the two at a time.
    add(file, tr("Export Trace as CSV…"), perform(LiveAction::exportTrace),
        {.key = Qt::CTRL | Qt::Key_E, .shownIn = Mode::live});
    add(file, tr("Export Spectrum as CSV…"), perform(LiveAction::exportSpectrum), {.shownIn = Mode::live});
    add(file, tr("Export Bode Sweep as CSV…"), perform(LiveAction::exportBode),
        {.shownIn = Mode::live, .applies = [&live] { return live.hasBodePoints(); }});
    add(file, tr("Export Measurements as CSV…"), perform(LiveAction::exportMeasurements), {.shownIn = Mode::live});
    add(file, tr("Export PDF Report…"), perform(LiveAction::exportPDF),
        {.key = Qt::CTRL | Qt::SHIFT | Qt::Key_E, .shownIn = Mode::live});

    // A report needs at least one file in the list and no measurement in progress.
    const auto reportable = [&m] { return !m.items().empty() && !m.isMeasuring(); };
    add(file, tr("Export CSV…"), [&m] { m.exportCSV(); },
        {.key = Qt::CTRL | Qt::Key_E, .shownIn = Mode::files, .applies = reportable});
    add(file, tr("Export PDF Report…"), [&m] { m.exportPDF(); },
        {.key = Qt::CTRL | Qt::SHIFT | Qt::Key_E, .shownIn = Mode::files, .applies = reportable});
    divider(file, Mode::files);
    // The title is left empty because update() writes it from the selection. The item is disabled
    // while a fix is running and when no file can be fixed.
    fix_ = add(file, {}, [&m] { m.fix(); },
               {.key = Qt::CTRL | Qt::SHIFT | Qt::Key_F,
                .shownIn = Mode::files,
                .applies = [&m] { return !m.fixing() && !m.fixableItems().empty(); }});
    add(file, tr("Show in File Manager"), [&m] { m.showInFinder(m.selection()); },
        {.key = Qt::CTRL | Qt::SHIFT | Qt::Key_R, .shownIn = Mode::files, .applies = selected});
    divider(file, Mode::files);
    // Delete, not Ctrl+Backspace, which deletes a word in text fields; a
    // focused field takes Delete before the menu does.
    add(file, tr("Remove from List"), [&m] { m.remove(m.selection()); },
        {.key = Qt::Key_Delete, .shownIn = Mode::files, .applies = selected});
    add(file, tr("Clear List"), [&m] { m.clearList(); },
        {.key = Qt::CTRL | Qt::SHIFT | Qt::Key_Delete, .shownIn = Mode::files, .applies = listed});
    add(file, tr("Measure Again"), [&m] { m.measureAll(); }, {.shownIn = Mode::files, .applies = listed});

    // "Close Window" comes between these two.
    file.addSeparator();
    return add(file, tr("Quit"), [] { QCoreApplication::quit(); }, {.key = Qt::CTRL | Qt::Key_Q});
}

// Makes one checkable item per delivery spec, in the order of DeliverySpec::all(). The items can
// be chosen in both modes, but their number keys are attached only in Files mode.
void AppCommands::buildPresets(QMenu& preset)
{
    presets_ = new QActionGroup(this);
    // Choosing the marked preset again keeps its mark.
    presets_->setExclusionPolicy(QActionGroup::ExclusionPolicy::Exclusive);
    // Qt's digit keys have consecutive codes, so the first spec gets Ctrl+1 and the fifth Ctrl+5.
    // The run ends at Key_9: a tenth spec would get the code after it, which is no digit.
    int digit = Qt::Key_1;
    for (const DeliverySpec& spec : DeliverySpec::all()) {
        QAction* item = add(preset, QString::fromStdString(spec.name), [this, id = spec.id] { model_.setSpecID(id); },
                            {.key = Qt::CTRL | Qt::Key(digit++), .keyIn = Mode::files});
        item->setCheckable(true);
        // update() compares this ID with the model's to place the check mark, so the visible name
        // plays no part in the match.
        item->setData(QString::fromStdString(spec.id));
        presets_->addAction(item);
    }
}

// Creates the action and records its rule, but applies nothing. The shortcut stays in the rule
// until update() decides that the current mode may have it, so an item added after the
// constructor's last step needs another update().
QAction* AppCommands::add(QMenu& menu, const QString& title, std::function<void()> act, Rule rule)
{
    auto* action = new QAction(title, this);
    connect(action, &QAction::triggered, this, std::move(act));
    menu.addAction(action);
    items_.push_back({action, std::move(rule)});
    return action;
}

// Registers the separator like any other item, so update() hides it together with its group and no
// stray line is left in the other mode.
void AppCommands::divider(QMenu& menu, Mode shownIn)
{
    items_.push_back({menu.addSeparator(), {.shownIn = shownIn}});
}

// Help items are not put in items_: update() never touches them, and they stay enabled in both
// modes. They are children of the menu bar, not of this object.
QAction* AppCommands::helpItem(const QString& title, std::function<void()> act)
{
    auto* action = new QAction(title, window_.menuBar());
    connect(action, &QAction::triggered, this, std::move(act));
    return action;
}

// Can be called at any time and repeatedly, since it derives everything from the models' present
// state and keeps none of its own.
void AppCommands::update()
{
    const Mode mode = model_.mode();
    live_->setActive(mode == Mode::live);
    fix_->setText(model_.selection().isEmpty() ? tr("Fix All Failing Files…") : tr("Fix Selected Files…"));
    const QString specID = QString::fromStdString(model_.specID());
    // Each preset is set, not just the matching one, so an ID that matches no preset leaves them
    // all unmarked.
    for (QAction* preset : presets_->actions())
        preset->setChecked(preset->data().toString() == specID);
    // QAction's setters return at once when nothing changes, so an update costs little.
    for (const auto& [action, rule] : items_) {
        const bool shown = !rule.shownIn || *rule.shownIn == mode;
        action->setVisible(shown);
        // applies runs only for a shown item, so the conditions of Live's exports are not
        // evaluated in Files mode.
        action->setEnabled(shown && (!rule.applies || rule.applies()));
        // An empty sequence releases the key. In Live mode "Export Trace as CSV…" is shown and
        // gets Ctrl+E, while "Export CSV…" is hidden and gets none; in Files mode the two change
        // places.
        action->setShortcut(shown && (!rule.keyIn || *rule.keyIn == mode) ? rule.key : QKeySequence());
    }
}

// Only watches: the base class returns false, so the event still reaches the window.
bool AppCommands::eventFilter(QObject* watched, QEvent* event)
{
    // Qt sends this event after the state has changed, so isFullScreen() already gives the new
    // value.
    if (watched == &window_ && event->type() == QEvent::WindowStateChange)
        fullScreen_->setChecked(window_.isFullScreen());
    return QObject::eventFilter(watched, event);
}

} // namespace SonivetApp
