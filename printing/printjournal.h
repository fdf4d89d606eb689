#pragma once
// PrintJournal: where a running print stands, kept on disk so that a print interrupted by a
// crash, a restart or a lost board can be resumed at the layer where it stopped. One small file
// beside printing.log, rewritten whole (a draft renamed over it after fsync) at every phase change
// that matters for a resume, and removed when the print finishes or is aborted by the user.
//
// The file is JSON: {"journal": {...}, "sha256": hex of the compact "journal" object}; a file
// whose digest does not match (damaged, cut short, edited) is refused. Plain value class: any
// thread, no shared state.

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QString>

class PrintModel;
struct PrintArea;

struct PrintArea;

class PrintJournal
{
public:
    // The phase of the layer in progress (or of the print).
    enum class Phase
    {
        Starting,     // the start byte and the 13 lifts
        Exposing,     // layer `frame` is about to be shown or is shown
        PreMovement,  // layer `frame` exposed, the light off, its step not yet acknowledged
        PostMovement, // layer `frame`'s step acknowledged: the layer is done
        LiftingOut    // every layer done, the lift out of the resin under way
    };

    // The package (the .zyl file) as it was when the print started.
    QString packagePath;
    qint64 packageSize = 0;
    QDateTime packageModified; // UTC, ms
    QByteArray packageSha256;  // hex

    // The print's settings in force (the print model's configuration and the print area).
    int totalFrames = 0;
    int frameWaitMs = 0;
    int preMovementMs = 0;
    int engineMs = 0;
    int postMovementMs = 0;
    bool upAndDown = false;
    bool baseAdded = false;
    int baseWaitMs = 0;
    float layerThicknessUm = 0.0f;
    int imageType = 0;
    QMap<int, int> framesTime;   // frame -> exposure (ms), the exposure table
    int printAreaId = -1;        // PrintArea::id of the area the board accepted
    QByteArray printAreaCommand; // its CMD_PRINT_AREA_* byte
    double areaScale = 1.0;      // its calibration: zoom, offsets (screen pixels), rotation (deg)
    int areaOffsetX = 0;
    int areaOffsetY = 0;
    double areaRotation = 0.0;

    // Progress.
    QDateTime startedAt;
    QDateTime updatedAt;       // the last write
    int lastExposedFrame = -2; // the last frame whose exposure finished; below the first: none
    int frame = -2;            // the layer in progress (the model's frame number)
    Phase phase = Phase::Starting;
    bool heightKnown = false;
    int heightSteps = 0; // tenths of a µm since the end stops, as acknowledged by the board
    int resumes = 0;     // how often this print was resumed

    // The first frame the loop exposes (0 with a base, 1 without).
    int firstFrame() const { return baseAdded ? 0 : 1; }

    // The serialized file and back. fromBytes() is false with why in `error` for a file that is
    // not a journal, is damaged or cut short (its digest), or holds impossible values.
    QByteArray toBytes() const;
    static bool fromBytes(const QByteArray& bytes, PrintJournal& journal, QString& error);

    // Writes the file atomically (draft, fsync, rename): false with the reason in `error`.
    bool write(const QString& path, QString& error) const;
    // Reads and checks the file; false with the reason ("cannot be read: ...", "is damaged ...").
    static bool read(const QString& path, PrintJournal& journal, QString& error);
    // Removes the file; true when none is left.
    static bool remove(const QString& path);
    // SLICER_WORKING_DIR + "printing.journal", beside printing.log.
    static QString defaultPath();

    // The print model's configuration, as a print starts.
    void recordSettings(const PrintModel& model);
    // The print area the print runs in and its calibration (id, zoom, offsets, rotation).
    void recordArea(const PrintArea& area);
    // Configures `model` with the journaled settings (its images are loaded by the caller).
    void configureModel(PrintModel& model) const;
    // The print loop reached `phase` of `frame` with the board's acknowledged height: updates
    // the progress (an exposure counts as finished from PreMovement on) and the time of writing.
    void note(Phase phase, int frame, bool heightKnown, int heightSteps);

    // Fills the package fields from the file at path; false with why.
    bool recordPackage(const QString& path, QString& error);
    // Whether the package is still the one printed: false with why (gone, size, date, checksum).
    bool packageUnchanged(QString& why) const;

    // "The print of NAME stopped at layer k of N on DATE TIME. Resume, or discard?"
    QString question() const;
    // The frame a resume continues from: the layer in progress unless its step was acknowledged
    // (then the next one). The frame after the last one when only the lift-out was left.
    int resumeFrame() const;
    // True when the resume exposes again a layer whose exposure had begun (Exposing,
    // PreMovement): the one the exposure factor of a resume applies to.
    bool reexposesLayer() const { return phase == Phase::Exposing || phase == Phase::PreMovement; }
    // True when every layer was done and only the lift-out remains.
    bool onlyLiftOutLeft() const;

    // The print area the print had (PrintAreas::byId with the same command byte), null when it
    // is not known; applyCalibration gives it the journaled zoom, offsets and rotation.
    PrintArea* journaledArea() const;
    void applyCalibration(PrintArea& area) const;

    static QString phaseName(Phase phase);
};
