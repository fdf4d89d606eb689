// The remote page must not disturb the exposures: a 60-frame job at 200 ms exposure against the
// board simulator, once without the page and once with the page's server on 127.0.0.1 holding
// 500 connections at once (450 event streams, 50 clients asking for the status and the layer
// image over and over on fresh connections), the snapshot published every 100 ms as the window
// does once a second. Reported:
// - light_on_max_diff_ms (and _mean_): over the layers, |light-on time with the page - without|;
// - exposure_max_dev_ms and _mean_ (without / with): |light-on time - exposure|, the machine's
//   own noise, against which the difference is to be read;
// - probe_*: a separate client asking for the page every 100 ms during the loaded print
//   (answers that were not 200, the slowest answer);
// - requests: answers the 50 clients got.
#include "remote/remoteserver.h"
#include "remote/remotetoken.h"
#include "tests/support/printrig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <QVector>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>

namespace {

constexpr int FRAMES = 60;
constexpr int EXPOSURE_MS = 200;
constexpr int STREAMS = 450;
constexpr int ASKERS = 50;

// Light-on times (ms) of one print, frame by frame; empty on failure.
QVector<double> lightOnTimes(PrintRig& rig, const std::function<void()>& whilePrinting)
{
    PrintRig::Job job;
    job.frames = FRAMES;
    job.exposureMs = EXPOSURE_MS;
    job.layerThickness = 37.5f;
    rig.configure(job);
    rig.startPrint();
    if (whilePrinting)
        whilePrinting();
    if (!rig.waitForEnd(600000))
        return {};
    QVector<qint64> on, off;
    for (const PrintRig::Event& e : rig.switches()) {
        if (e.value == 1)
            on.append(e.ns);
        else if (!on.isEmpty())
            off.append(e.ns);
    }
    if (on.size() != FRAMES || off.size() != FRAMES)
        return {};
    QVector<double> times;
    for (int i = 0; i < FRAMES; ++i)
        times.append((off.at(i) - on.at(i)) / 1e6);
    return times;
}

// The load, in a thread of its own with its own event loop.
class Load : public QThread
{
public:
    Load(quint16 port, QByteArray token) : m_port(port), m_token(std::move(token)) {}
    std::atomic<int> answers{0};
    std::atomic<int> openStreams{0};
    std::atomic<bool> quit{false};

protected:
    void run() override
    {
        const QByteArray auth = "Authorization: Bearer " + m_token + "\r\n";
        std::vector<std::unique_ptr<QTcpSocket>> streams;
        for (int i = 0; i < STREAMS; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            QTcpSocket* raw = s.get();
            QObject::connect(raw, &QTcpSocket::connected, raw, [this, raw, auth] {
                raw->write("GET /api/events HTTP/1.1\r\nHost: 127.0.0.1\r\n" + auth + "\r\n");
                ++openStreams;
            });
            QObject::connect(raw, &QTcpSocket::readyRead, raw, [raw] { raw->readAll(); });
            raw->connectToHost(QStringLiteral("127.0.0.1"), m_port);
            streams.push_back(std::move(s));
        }
        std::vector<std::unique_ptr<QTcpSocket>> askers;
        for (int i = 0; i < ASKERS; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            QTcpSocket* raw = s.get();
            const QByteArray path = i % 5 == 0 ? "/layer.png" : "/api/status";
            QObject::connect(raw, &QTcpSocket::connected, raw, [raw, auth, path] {
                raw->write("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + auth +
                           "Connection: close\r\n\r\n");
            });
            QObject::connect(raw, &QTcpSocket::readyRead, raw, [raw] { raw->readAll(); });
            QObject::connect(raw, &QTcpSocket::disconnected, raw, [this, raw] {
                ++answers;
                if (!quit)
                    QTimer::singleShot(0, raw, [this, raw] {
                        raw->connectToHost(QStringLiteral("127.0.0.1"), m_port);
                    });
            });
            raw->connectToHost(QStringLiteral("127.0.0.1"), m_port);
            askers.push_back(std::move(s));
        }
        QTimer stop;
        QObject::connect(&stop, &QTimer::timeout, [this] {
            if (quit)
                QThread::currentThread()->exit(0);
        });
        stop.start(50);
        exec();
        streams.clear();
        askers.clear();
    }

private:
    quint16 m_port;
    QByteArray m_token;
};

struct Probe
{
    std::atomic<bool> quit{false};
    std::atomic<int> failures{0};
    std::atomic<int> asked{0};
    std::atomic<qint64> slowestUs{0};
};

void probeLoop(quint16 port, const QByteArray& token, Probe* probe)
{
    const QByteArray request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                               token + "\r\nConnection: close\r\n\r\n";
    while (!probe->quit) {
        QElapsedTimer clock;
        clock.start();
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), port);
        QByteArray bytes;
        if (s.waitForConnected(5000)) {
            s.write(request);
            while (s.state() == QAbstractSocket::ConnectedState && s.waitForReadyRead(5000))
                bytes += s.readAll();
            bytes += s.readAll();
        }
        const qint64 us = clock.nsecsElapsed() / 1000;
        ++probe->asked;
        if (!bytes.startsWith("HTTP/1.1 200") || !bytes.contains("</html>"))
            ++probe->failures;
        probe->slowestUs = std::max(probe->slowestUs.load(), us);
        QThread::msleep(100);
    }
}

void BM_RemotePageUnderLoad(benchmark::State& state)
{
    for (auto _ : state) {
        PrintRig rig;
        QString error;
        if (!rig.start(&error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        const QVector<double> plain = lightOnTimes(rig, nullptr);

        RemoteServer server;
        RemoteServer::Config config;
        config.token = RemoteToken::make();
        if (!server.start(config, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        Load load(server.port(), config.token);
        load.start();
        QElapsedTimer wait;
        wait.start();
        while (load.openStreams < STREAMS && wait.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTimer publisher;
        QObject::connect(&publisher, &QTimer::timeout, [&] {
            RemoteStatus s;
            s.state = QStringLiteral("printing layer %1 of %2")
                          .arg(rig.model.getCurrentFrame())
                          .arg(FRAMES);
            s.layer = rig.model.getCurrentFrame();
            s.layers = FRAMES;
            s.package = QStringLiteral("bench");
            s.canPause = s.canAbort = true;
            server.publish(s);
            server.setLayer({rig.model.getImageType(), rig.model.getBasePath(), s.layer});
        });
        publisher.start(100);
        Probe probe;
        std::thread prober(probeLoop, server.port(), config.token, &probe);
        const int streamsOpen = load.openStreams;
        const QVector<double> loaded = lightOnTimes(rig, nullptr);
        probe.quit = true;
        prober.join();
        publisher.stop();
        load.quit = true;
        load.wait();
        if (plain.size() != FRAMES || loaded.size() != FRAMES) {
            state.SkipWithError("unexpected number of light switches");
            return;
        }
        double diff = 0, devPlain = 0, devLoaded = 0, sumDiff = 0, sumPlain = 0, sumLoaded = 0;
        for (int i = 0; i < FRAMES; ++i) {
            const double d = std::fabs(loaded.at(i) - plain.at(i));
            const double p = std::fabs(plain.at(i) - EXPOSURE_MS);
            const double l = std::fabs(loaded.at(i) - EXPOSURE_MS);
            diff = std::max(diff, d);
            devPlain = std::max(devPlain, p);
            devLoaded = std::max(devLoaded, l);
            sumDiff += d;
            sumPlain += p;
            sumLoaded += l;
        }
        state.counters["light_on_max_diff_ms"] = diff;
        state.counters["light_on_mean_diff_ms"] = sumDiff / FRAMES;
        state.counters["exposure_mean_dev_ms_without"] = sumPlain / FRAMES;
        state.counters["exposure_mean_dev_ms_with"] = sumLoaded / FRAMES;
        state.counters["exposure_max_dev_ms_without"] = devPlain;
        state.counters["exposure_max_dev_ms_with"] = devLoaded;
        state.counters["streams_open"] = streamsOpen;
        state.counters["requests"] = load.answers.load();
        state.counters["probe_asked"] = probe.asked.load();
        state.counters["probe_failures"] = probe.failures.load();
        state.counters["probe_slowest_ms"] = probe.slowestUs.load() / 1000.0;
    }
}
BENCHMARK(BM_RemotePageUnderLoad)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(gui);
    Q_INIT_RESOURCE(db);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
