// The error texts of the slicer and the package reader as the window shows them: no function
// signatures, and no advice about the permissions of a folder that does not exist.
#include "gui/usererrortext.h"

#include <QTemporaryDir>
#include <QtTest>

class TstUserErrorText : public QObject
{
    Q_OBJECT
private slots:
    void plain_data();
    void plain();
    void missingFolder();
};

void TstUserErrorText::plain_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("shown");
    QTest::newRow("write") << "bool Slicer::slice(QString &) ERROR while writing /a/b.svg: No "
                              "space left on device"
                           << "Error while writing /a/b.svg: No space left on device";
    QTest::newRow("model") << "bool Slicer::engage(QString &) ERROR: the model file cannot be "
                              "read. /m.stl: not found"
                           << "The model file cannot be read. /m.stl: not found";
    QTest::newRow("package") << "void Slicer::writeZylFile() ERROR while writing /p.zyl: full"
                             << "Error while writing /p.zyl: full";
    QTest::newRow("plain words stay") << "the model gives no layer: it is 0 mm tall"
                                      << "The model gives no layer: it is 0 mm tall";
}

void TstUserErrorText::plain()
{
    QFETCH(QString, error);
    QFETCH(QString, shown);
    QCOMPARE(UserErrorText::plain(error), shown);
}

// A run folder that could not be made: the folder that exists above it is named, not the one
// that does not.
void TstUserErrorText::missingFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString run = dir.filePath(QStringLiteral("Sliced/cube_Z150"));
    const QString error =
        QStringLiteral("QString Slicer::prepareOutputFilePath(QString &) ERROR while creating the "
                       "SlicedModels subfolder.\nCheck permissions of %1\nbool "
                       "Slicer::svgOpenOutputFile(QString &) ERROR: check the folders' "
                       "permissions.")
            .arg(run);
    QCOMPARE(UserErrorText::plain(error),
             QStringLiteral("Error while creating the SlicedModels subfolder.\n%1 could not be "
                            "made: check that %2 can be written to.")
                 .arg(run, dir.path()));
}

QTEST_MAIN(TstUserErrorText)
#include "tst_usererrortext.moc"
