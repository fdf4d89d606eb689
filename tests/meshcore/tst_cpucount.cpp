// The count of CPUs a process may use: the quota formats of cgroup v1 and v2, the tightest limit
// over a group and its parents (in a cgroup tree laid out in a temporary folder), and the count
// itself against the affinity mask.

#include "meshcore/cpucount.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sched.h>

class TestCpuCount : public QObject
{
    Q_OBJECT

private slots:
    void quota_data();
    void quota();
    void groupAndParents_data();
    void groupAndParents();
    void withinAffinity();
};

void TestCpuCount::quota_data()
{
    QTest::addColumn<QString>("quota");
    QTest::addColumn<QString>("period");
    QTest::addColumn<int>("cpus");
    QTest::newRow("no limit (v2)") << "max"
                                   << "100000" << 0;
    QTest::newRow("no limit (v1)") << "-1"
                                   << "100000" << 0;
    QTest::newRow("two CPUs") << "200000"
                              << "100000" << 2;
    QTest::newRow("a part rounds up") << "150000"
                                      << "100000" << 2;
    QTest::newRow("less than one") << "5000"
                                   << "100000" << 1;
    QTest::newRow("empty (no file)") << ""
                                     << "" << 0;
    QTest::newRow("zero period") << "100000"
                                 << "0" << 0;
}

void TestCpuCount::quota()
{
    QFETCH(QString, quota);
    QFETCH(QString, period);
    QFETCH(int, cpus);
    QCOMPARE(MeshCore::cpusOfQuota(quota.toStdString(), period.toStdString()), cpus);
}

void TestCpuCount::groupAndParents_data()
{
    QTest::addColumn<QString>("rootMax");
    QTest::addColumn<QString>("parentMax");
    QTest::addColumn<QString>("ownMax");
    QTest::addColumn<int>("cpus");
    QTest::newRow("none anywhere") << ""
                                   << "max 100000"
                                   << "max 100000" << 0;
    QTest::newRow("own group") << ""
                               << "max 100000"
                               << "300000 100000" << 3;
    QTest::newRow("parent tighter") << ""
                                    << "100000 100000"
                                    << "400000 100000" << 1;
    QTest::newRow("root only") << "250000 100000"
                               << ""
                               << "" << 3;
}

void TestCpuCount::groupAndParents()
{
    QFETCH(QString, rootMax);
    QFETCH(QString, parentMax);
    QFETCH(QString, ownMax);
    QFETCH(int, cpus);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("a/b")));
    const auto write = [](const QString& path, const QString& text) {
        if (text.isEmpty())
            return true;
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8() + "\n") > 0;
    };
    QVERIFY(write(root.filePath(QStringLiteral("cpu.max")), rootMax));
    QVERIFY(write(root.filePath(QStringLiteral("a/cpu.max")), parentMax));
    QVERIFY(write(root.filePath(QStringLiteral("a/b/cpu.max")), ownMax));
    QCOMPARE(MeshCore::cgroupV2Limit(root.path().toStdString(), "/a/b"), cpus);
    QCOMPARE(MeshCore::cgroupV2Limit(root.path().toStdString(), "/a/b/"), cpus);
}

void TestCpuCount::withinAffinity()
{
    cpu_set_t cpus;
    QCOMPARE(::sched_getaffinity(0, sizeof cpus, &cpus), 0);
    const int count = MeshCore::usableCpuCount();
    QVERIFY(count >= 1);
    QVERIFY(count <= CPU_COUNT(&cpus));
}

QTEST_APPLESS_MAIN(TestCpuCount)
#include "tst_cpucount.moc"
