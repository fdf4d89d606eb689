#include "printing/printjournal.h"

#include "app/constants.h"
#include "app/fileaccess.h"
#include "printer/printareas.h"
#include "printing/printmodel.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const char* const PHASES[] = {"starting", "exposing", "pre-movement", "post-movement",
                              "lifting-out"};
constexpr int PHASE_COUNT = 5;
const QString FORMAT = QStringLiteral("strativa-print-journal-1");

QString tr(const char* text)
{
    return QCoreApplication::translate("PrintJournal", text);
}

QByteArray digest(const QJsonObject& body)
{
    return QCryptographicHash::hash(QJsonDocument(body).toJson(QJsonDocument::Compact),
                                    QCryptographicHash::Sha256)
        .toHex();
}

QString isoMs(const QDateTime& t)
{
    return t.toUTC().toString(Qt::ISODateWithMs);
}

QDateTime fromIso(const QJsonValue& v)
{
    return QDateTime::fromString(v.toString(), Qt::ISODateWithMs).toUTC();
}

QJsonObject bodyOf(const PrintJournal& j)
{
    QJsonObject package{{"path", j.packagePath},
                        {"size", double(j.packageSize)},
                        {"modified", isoMs(j.packageModified)},
                        {"sha256", QString::fromLatin1(j.packageSha256)}};
    QJsonArray table;
    for (auto it = j.framesTime.cbegin(); it != j.framesTime.cend(); ++it)
        table.append(QJsonArray{it.key(), it.value()});
    QJsonObject settings{{"frames", j.totalFrames},
                         {"exposureMs", j.frameWaitMs},
                         {"preMovementMs", j.preMovementMs},
                         {"engineMs", j.engineMs},
                         {"postMovementMs", j.postMovementMs},
                         {"upAndDown", j.upAndDown},
                         {"base", j.baseAdded},
                         {"baseWaitMs", j.baseWaitMs},
                         {"layerThicknessUm", double(j.layerThicknessUm)},
                         {"imageType", j.imageType},
                         {"table", table}};
    QJsonObject area{
        {"id", j.printAreaId},      {"command", QString::fromLatin1(j.printAreaCommand.toHex())},
        {"scale", j.areaScale},     {"offsetX", j.areaOffsetX},
        {"offsetY", j.areaOffsetY}, {"rotation", j.areaRotation}};
    QJsonObject progress{{"started", isoMs(j.startedAt)},
                         {"updated", isoMs(j.updatedAt)},
                         {"lastExposedFrame", j.lastExposedFrame},
                         {"frame", j.frame},
                         {"phase", PrintJournal::phaseName(j.phase)},
                         {"heightKnown", j.heightKnown},
                         {"height", j.heightSteps},
                         {"resumes", j.resumes}};
    return QJsonObject{{"format", FORMAT},
                       {"package", package},
                       {"settings", settings},
                       {"area", area},
                       {"progress", progress}};
}

bool phaseFromName(const QString& name, PrintJournal::Phase& phase)
{
    for (int i = 0; i < PHASE_COUNT; ++i)
        if (name == QLatin1String(PHASES[i])) {
            phase = static_cast<PrintJournal::Phase>(i);
            return true;
        }
    return false;
}

// The values a journal of a real print can hold; why not in `error`.
bool plausible(const PrintJournal& j, QString& error)
{
    const int first = j.firstFrame();
    if (j.totalFrames < 1 || j.frame < first - 1 || j.frame > j.totalFrames ||
        j.lastExposedFrame > j.frame ||
        (j.layerThicknessUm != 150.0f && j.layerThicknessUm != 75.0f &&
         j.layerThicknessUm != 37.5f)) {
        error = tr("holds impossible values");
        return false;
    }
    if (j.packagePath.isEmpty() || j.packageSha256.size() != 64) {
        error = tr("does not name its package");
        return false;
    }
    return true;
}

} // namespace

QString PrintJournal::phaseName(Phase phase)
{
    return QLatin1String(PHASES[static_cast<int>(phase)]);
}

QString PrintJournal::defaultPath()
{
    return toUnixFormat(SLICER_WORKING_DIR + QStringLiteral("printing.journal"));
}

QByteArray PrintJournal::toBytes() const
{
    const QJsonObject body = bodyOf(*this);
    const QJsonObject file{{"journal", body}, {"sha256", QString::fromLatin1(digest(body))}};
    return QJsonDocument(file).toJson(QJsonDocument::Indented);
}

bool PrintJournal::fromBytes(const QByteArray& bytes, PrintJournal& j, QString& error)
{
    QJsonParseError parse;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    const QJsonObject file = doc.object();
    const QJsonObject body = file.value("journal").toObject();
    if (doc.isNull() || !doc.isObject()) {
        error = tr("is damaged or cut short (%1)").arg(parse.errorString());
        return false;
    }
    if (body.value("format").toString() != FORMAT) {
        error = tr("is not a print journal of this program");
        return false;
    }
    if (file.value("sha256").toString().toLatin1() != digest(body)) {
        error = tr("is damaged (its checksum does not match)");
        return false;
    }
    PrintJournal r;
    const QJsonObject package = body.value("package").toObject();
    r.packagePath = package.value("path").toString();
    r.packageSize = qint64(package.value("size").toDouble());
    r.packageModified = fromIso(package.value("modified"));
    r.packageSha256 = package.value("sha256").toString().toLatin1();
    const QJsonObject s = body.value("settings").toObject();
    r.totalFrames = s.value("frames").toInt();
    r.frameWaitMs = s.value("exposureMs").toInt();
    r.preMovementMs = s.value("preMovementMs").toInt();
    r.engineMs = s.value("engineMs").toInt();
    r.postMovementMs = s.value("postMovementMs").toInt();
    r.upAndDown = s.value("upAndDown").toBool();
    r.baseAdded = s.value("base").toBool();
    r.baseWaitMs = s.value("baseWaitMs").toInt();
    r.layerThicknessUm = float(s.value("layerThicknessUm").toDouble());
    r.imageType = s.value("imageType").toInt();
    for (const QJsonValue row : s.value("table").toArray())
        r.framesTime.insert(row.toArray().at(0).toInt(), row.toArray().at(1).toInt());
    const QJsonObject a = body.value("area").toObject();
    r.printAreaId = a.value("id").toInt(-1);
    r.printAreaCommand = QByteArray::fromHex(a.value("command").toString().toLatin1());
    r.areaScale = a.value("scale").toDouble(1.0);
    r.areaOffsetX = a.value("offsetX").toInt();
    r.areaOffsetY = a.value("offsetY").toInt();
    r.areaRotation = a.value("rotation").toDouble();
    const QJsonObject p = body.value("progress").toObject();
    r.startedAt = fromIso(p.value("started"));
    r.updatedAt = fromIso(p.value("updated"));
    r.lastExposedFrame = p.value("lastExposedFrame").toInt(-2);
    r.frame = p.value("frame").toInt(-2);
    r.heightKnown = p.value("heightKnown").toBool();
    r.heightSteps = p.value("height").toInt();
    r.resumes = p.value("resumes").toInt();
    if (!phaseFromName(p.value("phase").toString(), r.phase)) {
        error = tr("names no known phase");
        return false;
    }
    if (!plausible(r, error))
        return false;
    j = r;
    return true;
}

bool PrintJournal::write(const QString& path, QString& error) const
{
    return replaceFileChecked(path, toBytes(), error);
}

bool PrintJournal::read(const QString& path, PrintJournal& journal, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = tr("The print journal %1 cannot be read: %2").arg(path, file.errorString());
        return false;
    }
    // A journal is a few kB; a larger file is not one.
    const QByteArray bytes = file.read(1 << 20);
    QString why;
    if (!fromBytes(bytes, journal, why)) {
        error = tr("The print journal %1 %2.").arg(path, why);
        return false;
    }
    return true;
}

bool PrintJournal::remove(const QString& path)
{
    return !QFileInfo::exists(path) || QFile::remove(path);
}

bool PrintJournal::recordPackage(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) {
        error = file.errorString();
        return false;
    }
    const QFileInfo info(path);
    packagePath = info.absoluteFilePath();
    packageSize = info.size();
    packageModified = info.lastModified().toUTC();
    packageSha256 = hash.result().toHex();
    return true;
}

bool PrintJournal::packageUnchanged(QString& why) const
{
    const QFileInfo info(packagePath);
    if (!info.isFile()) {
        why = tr("the package %1 is gone").arg(packagePath);
        return false;
    }
    if (info.size() != packageSize) {
        why = tr("the package %1 has changed (its size)").arg(packagePath);
        return false;
    }
    if (info.lastModified().toUTC() != packageModified) {
        why = tr("the package %1 has changed (its date)").arg(packagePath);
        return false;
    }
    PrintJournal now;
    QString error;
    if (!now.recordPackage(packagePath, error)) {
        why = tr("the package %1 cannot be read: %2").arg(packagePath, error);
        return false;
    }
    if (now.packageSha256 != packageSha256) {
        why = tr("the package %1 has changed (its checksum)").arg(packagePath);
        return false;
    }
    return true;
}

void PrintJournal::recordSettings(const PrintModel& m)
{
    totalFrames = m.getTotalFrames();
    frameWaitMs = m.getFrameWaitTime();
    preMovementMs = m.getPreMovementWaitTime();
    engineMs = m.getEngineWaitTime();
    postMovementMs = m.getPostMovementWaitTime();
    upAndDown = m.isUpAndDownEnabled();
    baseAdded = m.isBaseAdded();
    baseWaitMs = m.getBaseWaitTime();
    layerThicknessUm = m.getLayerThickness();
    imageType = m.getImageType();
    framesTime = m.framesTimeMap();
}

void PrintJournal::recordArea(const PrintArea& area)
{
    printAreaId = area.id;
    areaScale = area.scale;
    areaOffsetX = area.offsetX;
    areaOffsetY = area.offsetY;
    areaRotation = area.rotation;
}

PrintArea* PrintJournal::journaledArea() const
{
    PrintArea* area = PrintAreas::byId(printAreaId);
    return area && area->command == printAreaCommand ? area : nullptr;
}

void PrintJournal::applyCalibration(PrintArea& area) const
{
    area.scale = float(areaScale);
    area.offsetX = areaOffsetX;
    area.offsetY = areaOffsetY;
    area.rotation = float(areaRotation);
}

void PrintJournal::configureModel(PrintModel& m) const
{
    m.loadConfiguration(totalFrames, frameWaitMs, preMovementMs, engineMs, postMovementMs,
                        upAndDown, baseAdded, baseWaitMs, layerThicknessUm,
                        new QMap<int, int>(framesTime), imageType);
}

void PrintJournal::note(Phase p, int f, bool known, int height)
{
    phase = p;
    frame = f;
    if (p == Phase::PreMovement || p == Phase::PostMovement)
        lastExposedFrame = qMax(lastExposedFrame, f);
    heightKnown = known;
    heightSteps = height;
    updatedAt = QDateTime::currentDateTimeUtc();
}

int PrintJournal::resumeFrame() const
{
    if (phase == Phase::LiftingOut)
        return totalFrames + 1;
    if (phase == Phase::Starting || frame < firstFrame())
        return firstFrame();
    return phase == Phase::PostMovement ? frame + 1 : frame;
}

bool PrintJournal::onlyLiftOutLeft() const
{
    return resumeFrame() > totalFrames;
}

QString PrintJournal::question() const
{
    const QString name = QFileInfo(packagePath).completeBaseName();
    const QDateTime at = updatedAt.toLocalTime();
    return tr("The print of %1 stopped at layer %2 of %3 on %4 %5. Resume, or discard?")
        .arg(name)
        .arg(qMin(resumeFrame(), totalFrames))
        .arg(totalFrames)
        .arg(at.toString(QStringLiteral("dd/MM/yyyy")), at.toString(QStringLiteral("hh:mm:ss")));
}
