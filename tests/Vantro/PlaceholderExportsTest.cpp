/*
 * Runs each export action that is not available yet and checks that it leaves a notice and no
 * other trace in the model or on disk. One test body serves a table of actions.
 */
#include "tests/Vantro/ModelFixture.h"

using Vantro::AppModel;

namespace {

struct ExportCase {
    const char* name;
    // A pointer to a member function, so the table can hold the actions themselves.
    void (AppModel::*action)();
    const char* notice;
};

class PlaceholderExportTest : public LiveModelTest, public testing::WithParamInterface<ExportCase> {};

const ExportCase exportCases[] = {
    {"Image", &AppModel::exportImage, "Exporting images comes in a later version."},
    {"Trace", &AppModel::exportTraceCSV, "Exporting the trace as CSV comes in a later version."},
    {"Spectrum", &AppModel::exportSpectrumCSV, "Exporting the spectrum as CSV comes in a later version."},
    {"Bode", &AppModel::exportBodeCSV, "Exporting the Bode sweep as CSV comes in a later version."},
    {"Measurements", &AppModel::exportMeasurementsCSV, "Exporting the measurements as CSV comes in a later version."},
    {"PDF", &AppModel::exportPDFReport, "PDF reports come in a later version."},
};

TEST_P(PlaceholderExportTest, SaysItComesLaterAndDoesNothingElse)
{
    const ExportCase& c = GetParam();
    AppModel model(true);
    // A copy taken before the action, to compare with afterwards.
    const auto setup = model.setup();
    (model.*c.action)();
    EXPECT_EQ(model.notice(), c.notice);
    EXPECT_EQ(model.setup(), setup);
    EXPECT_FALSE(model.sheet());
    EXPECT_FALSE(model.bodeRunning());
    EXPECT_FALSE(model.bodeError());
    // Persistence is on, so this also shows that building the model creates no folder.
    EXPECT_FALSE(std::filesystem::exists(liveFolder()));
}

INSTANTIATE_TEST_SUITE_P(Actions, PlaceholderExportTest, testing::ValuesIn(exportCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
