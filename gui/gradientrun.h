#pragma once
// The generation run of the PNG layer series ("Make Gradients"): every layer of an open package
// is shown on the projector exactly as it would be printed (the print area's zoom, offset and
// rotation), grabbed from the view, shaded and saved with its red twin. Image n always holds
// layer n; with a base, the base image is made first.
//
// GUI thread. Events are processed between the layers. With worker threads, the shading and
// saving of one layer run on the run's own thread pool while the next layers are shown and
// grabbed; the files are the same as those of a one-thread run (the same grabbed frame goes
// through the same function), and every file is written when run() returns.

#include <QString>
#include <QStringList>

#include <functional>

class Projector;

class GradientRun
{
public:
    struct Job
    {
        QString folder;   // package image folder, without a trailing "/"
        QString baseName; // image base name
        int layers = 0;   // number of layers, without the base
        bool addBase = false;
        float layerThickness = 0; // µm
        int distance = 15;        // shading window, pixels
        int power = 1;            // grey levels per pixel of distance
        bool thicken = false;
    };
    // Summed over the run, in milliseconds: advancing the frame and lighting it, grabbing the
    // view, shading (both images), encoding and writing the files. With worker threads shading
    // and saving are summed over the workers, and waiting is the time the GUI thread waited for
    // them; total is the wall time of the run.
    struct Timings
    {
        double showing = 0, grabbing = 0, shading = 0, saving = 0, waiting = 0, total = 0;
    };

    // The projector must outlive the run.
    explicit GradientRun(Projector* projector);

    // 0: each layer is shaded and saved before the next is shown. n > 0: up to n layers at a
    // time are shaded and saved on worker threads.
    void setWorkerThreads(int n) { m_workers = n; }
    // Called with n before layer n is shown (n = 1 ... layers).
    void setProgress(std::function<void(int)> progress) { m_progress = std::move(progress); }
    // Asked before each layer: true ends the run there (the window is closing). The series is
    // then incomplete, which seriesComplete tells.
    void setStopCheck(std::function<bool()> stop) { m_stop = std::move(stop); }

    // Shows, grabs and saves the base (with addBase) and layers 1 ... layers, then blacks the
    // projector. The projector's item belongs to a temporary print job model that is gone
    // afterwards. Files that could not be written are listed in errors(); the run goes on.
    void run(const Job& job);

    QStringList errors() const { return m_errors; }
    Timings timings() const { return m_timings; }

    // The worker threads "Make Gradients" uses.
    static int defaultWorkerThreads();

    // Whether the PNG layer series of a package is complete: F/B_n_.png for n = 1 ... layers,
    // then F/B_preview_n_.png likewise (the base images are not looked for). Events are
    // processed before each test; stops at the first missing file. True for 0 layers.
    static bool seriesComplete(const QString& folder, const QString& baseName, int layers);

private:
    Projector* m_projector;
    int m_workers = 0;
    std::function<void(int)> m_progress;
    std::function<bool()> m_stop;
    QStringList m_errors;
    Timings m_timings;
};
