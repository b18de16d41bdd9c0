#pragma once

namespace Vantro {

// What the shell's Live menu items ask Live to do. Only keepReference carries
// a value, so each action is a named constant but that one, which is made
// with its channel: LiveAction::saveSetup, LiveAction::keepReference(1).
class LiveAction {
public:
    enum class Case {
        keepReference,
        saveSetup,
        setups,
        deviceReport,
        openFile,
        exportImage,
        exportTrace,
        exportSpectrum,
        exportBode,
        exportMeasurements,
        exportPDF,
    };

    // Keep the trace of this scope channel, 0 or 1, as the reference.
    static constexpr LiveAction keepReference(int channel) { return {Case::keepReference, channel}; }
    static const LiveAction saveSetup;
    static const LiveAction setups;
    static const LiveAction deviceReport;
    static const LiveAction openFile;
    static const LiveAction exportImage;
    static const LiveAction exportTrace;
    static const LiveAction exportSpectrum;
    static const LiveAction exportBode;
    static const LiveAction exportMeasurements;
    static const LiveAction exportPDF;

    constexpr Case kind() const { return kind_; }
    // The scope channel of keepReference; 0 for every other case.
    constexpr int channel() const { return channel_; }

    friend constexpr bool operator==(const LiveAction&, const LiveAction&) = default;

private:
    constexpr LiveAction(Case kind, int channel = 0) : kind_(kind), channel_(channel) {}

    Case kind_;
    int channel_;
};

inline constexpr LiveAction LiveAction::saveSetup{Case::saveSetup};
inline constexpr LiveAction LiveAction::setups{Case::setups};
inline constexpr LiveAction LiveAction::deviceReport{Case::deviceReport};
inline constexpr LiveAction LiveAction::openFile{Case::openFile};
inline constexpr LiveAction LiveAction::exportImage{Case::exportImage};
inline constexpr LiveAction LiveAction::exportTrace{Case::exportTrace};
inline constexpr LiveAction LiveAction::exportSpectrum{Case::exportSpectrum};
inline constexpr LiveAction LiveAction::exportBode{Case::exportBode};
inline constexpr LiveAction LiveAction::exportMeasurements{Case::exportMeasurements};
inline constexpr LiveAction LiveAction::exportPDF{Case::exportPDF};

} // namespace Vantro
