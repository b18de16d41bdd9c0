#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <vector>

class QLabel;

namespace Desktop {
class TintLabel;
} // namespace Desktop

namespace Vantro {

class AppModel;

// The ten automatic measurements of the scope picture, one column per measured
// channel, in two groups side by side: the levels, then frequency, timing and
// distortion. It shows what the status tick last published and follows the
// model's stats, distortion, setup and input state.
class MeasurementsTable : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString id;         // fixed key of the measurement, never translated
        QString name;       // its name in the user's language
        QStringList values; // one text per measured channel
    };

    explicit MeasurementsTable(AppModel& model, QWidget* parent = nullptr);

    // The ten rows; the panel and the exports both show these.
    static std::vector<Row> rows(const AppModel& model);
    // Zero-based indexes of the channels measured: each enabled one, channel 2
    // not on a mono input, and channel 1 when that leaves none.
    static std::vector<int> measuredChannels(const AppModel& model);

private:
    struct Group {
        std::array<Desktop::TintLabel*, 2> heads{};
        std::vector<Desktop::TintLabel*> names;
        std::vector<std::array<QLabel*, 2>> values;
    };

    void refresh();

    AppModel& model_;
    std::array<Group, 2> groups_;
};

} // namespace Vantro
