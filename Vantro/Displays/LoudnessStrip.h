#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

class QHBoxLayout;

namespace Desktop {
class SymbolView;
class TintLabel;
} // namespace Desktop

namespace Vantro {

class AppModel;
class ReadingCell;

// The one-line bar that meters what Live shows with the Files loudness meter
// and judges the integrated loudness and true peak so far against the preset
// chosen in Files. It follows the status tick's reading, and while shown reads
// the preset four times a second, so a preset chosen in Files reaches the
// verdict even when no reading comes. The row drops its range and measuring
// time when the strip is too narrow for all of it, then cuts the end of the
// verdict's sentence ("…"); when a readable part of it no longer fits, it drops
// the momentary and short-term readings, keeping the two the verdict judges,
// and only then shows the verdict alone, cut as far as need be.
class LoudnessStrip : public QWidget {
    Q_OBJECT
public:
    enum class Layout { wide, compact, narrow, verdict };

    explicit LoudnessStrip(AppModel& model, QWidget* parent = nullptr);

    // The verdict sentence; a true peak over its ceiling is named first.
    static QString verdictText(bool loudnessOK, bool peakOK, double delta, double ceiling);
    // Starts the reading over from the newest captured frame, keeping the
    // meter's rate and channel count.
    static void reset(AppModel& model);

    // Whether the row shows the range and the measuring time.
    bool wide() const { return layout_ == Layout::wide; }
    Layout layout() const { return layout_; }
    // The least width of the row in that layout: every layout but the wide one
    // may cut the verdict's sentence, no other text.
    int rowWidth(Layout layout) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    void showVerdict(bool measuring, bool passing);
    // Whether that item of the row shows in that layout.
    bool shows(const QWidget* item, Layout layout) const;
    // The least width of the verdict's sentence in that layout.
    int verdictWidth(Layout layout) const;
    void fit();

    AppModel& model_;
    QHBoxLayout* row_;
    QWidget* label_;
    ReadingCell* momentary_;
    ReadingCell* shortTerm_;
    ReadingCell* integrated_;
    ReadingCell* truePeak_;
    ReadingCell* range_;
    Desktop::TintLabel* time_;
    QWidget* verdictCell_;
    Desktop::TintLabel* specName_;
    Desktop::SymbolView* verdictIcon_;
    Desktop::TintLabel* verdict_;
    // What the verdict cell shows now, so its colours change only when it changes.
    bool measuring_ = true;
    bool passing_ = false;
    Layout layout_ = Layout::wide;
    QTimer presetTimer_{this};
};

} // namespace Vantro
