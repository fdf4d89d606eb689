#include "settings/resin.h"

#include "app/packagemarkers.h"
#include "model/numberformat.h"
#include "model/stlreader.h"
#include "settings/settingsfile.h"
#include "settings/settingsglobals.h"

#include <QFileInfo>
#include <QVariant>
#include <QtDebug>

Resin::Resin() : brand(QStringLiteral("Default")), model(QStringLiteral("default")) {}

Resin::Resin(QString brand_, QString model_, QString color_, float cost_, int timeA1_, int timeA2_,
             int timeA3_, int timeA4_, int timeA5_)
    : brand(std::move(brand_)), model(std::move(model_)), color(std::move(color_)), cost(cost_),
      timeA1(timeA1_), timeA2(timeA2_), timeA3(timeA3_), timeA4(timeA4_), timeA5(timeA5_)
{
}

// Builds the name in the same form as DeviceDatabase::recordNames(): brand, model, and the color
// unless it is the undefined marker. A change of format here has to be made there too if the two
// are to stay equal.
QString Resin::caption() const
{
    QString text = brand + QLatin1Char(' ') + model;
    if (color != ZYL_UNDEF_STR)
        text += QLatin1Char(' ') + color;
    return text;
}

int Resin::time(int area) const
{
    // Ids are zero-based and the fields one-based: area 3 reads timeA4. An id outside 0..4 gets
    // SETTINGS_WAIT_TIME rather than an error.
    switch (area) {
    case 0:
        return timeA1;
    case 1:
        return timeA2;
    case 2:
        return timeA3;
    case 3:
        return timeA4;
    case 4:
        return timeA5;
    default:
        return SETTINGS_WAIT_TIME;
    }
}

bool Resin::operator==(const Resin& o) const
{
    return brand == o.brand && model == o.model && color == o.color && cost == o.cost &&
           timeA1 == o.timeA1 && timeA2 == o.timeA2 && timeA3 == o.timeA3 && timeA4 == o.timeA4 &&
           timeA5 == o.timeA5;
}

namespace {

// The bounds of a catalogue's values: its price (euro) and exposure times of an hour at most.
constexpr float MAX_RESIN_COST = 100000.0f;
constexpr int MAX_RESIN_TIME_MS = 3600000;

// The value of key in the current section, or the marker when the key is missing. A value that
// is not a number reads as 0 (QVariant's conversion), as does an empty one.
int readInt(QSettings& s, const QString& key)
{
    return s.value(key, ZYL_UNDEF_INT).toInt();
}

} // namespace

QList<Resin> readResins(QSettings& catalogue)
{
    QList<Resin> resins;
    const QStringList sections = catalogue.childGroups();
    for (const QString& section : sections) {
        catalogue.beginGroup(section);
        const QString brand = catalogue.value(QStringLiteral("brand"), ZYL_UNDEF_STR).toString();
        const QString model = catalogue.value(QStringLiteral("model"), ZYL_UNDEF_STR).toString();
        const QString color = catalogue.value(QStringLiteral("color"), ZYL_UNDEF_STR).toString();
        const float cost =
            catalogue.value(QStringLiteral("cost"), QVariant::fromValue(ZYL_UNDEF_FLT)).toFloat();
        const int t1 = readInt(catalogue, QStringLiteral("timeA1"));
        const int t2 = readInt(catalogue, QStringLiteral("timeA2"));
        const int t3 = readInt(catalogue, QStringLiteral("timeA3"));
        const int t4 = readInt(catalogue, QStringLiteral("timeA4"));
        const int t5 = readInt(catalogue, QStringLiteral("timeA5"));
        catalogue.endGroup();
        // A value out of range reads as missing (the marker), with a warning naming it.
        const QString where = catalogue.fileName() + QStringLiteral(": \"") + section;
        float price = cost;
        if (!(cost == ZYL_UNDEF_FLT || (cost >= 0.0f && cost <= MAX_RESIN_COST))) {
            qWarning().noquote() << "Resins:" << where + QStringLiteral("/cost\" =") << cost
                                 << "is outside 0 …" << MAX_RESIN_COST << "- read as missing";
            price = ZYL_UNDEF_FLT;
        }
        int times[] = {t1, t2, t3, t4, t5};
        for (int a = 0; a < 5; ++a) {
            if (times[a] != ZYL_UNDEF_INT && (times[a] < 0 || times[a] > MAX_RESIN_TIME_MS)) {
                qWarning().noquote()
                    << "Resins:" << where + QStringLiteral("/timeA%1\" =").arg(a + 1) << times[a]
                    << "is outside 0 …" << MAX_RESIN_TIME_MS << "ms - read as missing";
                times[a] = ZYL_UNDEF_INT;
            }
        }
        resins.append(
            Resin(brand, model, color, price, times[0], times[1], times[2], times[3], times[4]));
    }
    return resins;
}

QString readableCataloguePath(const QString& path)
{
    // A named pipe or a device (which would block the reading for ever) or a damaged value
    // (which would end the program) counts as no catalogue.
    QString reason;
    if (SettingsFile::isReadable(path, reason))
        return path;
    qWarning().noquote() << "Resins:" << path << reason << "- no resin catalogue";
    return QString();
}

QList<Resin> loadResinsFromFile(const QString& path)
{
    // The path is vetted before QSettings is constructed on it. The caller gets no error for a
    // rejected path; only the logged warning tells why.
    QSettings catalogue(readableCataloguePath(path), QSettings::IniFormat);
    return readResins(catalogue);
}

namespace {

QString costText(const QString& resinText, const ResinCosts& c, const QString& castablePart)
{
    // Order matters: the loop runs to the end and the last match wins. For the bed, "Duravex
    // Castable" first matches "castable" and takes hvlCb, then matches "duravex castable" and ends
    // with drxCb. With those two entries swapped it would end with hvlCb.
    const struct
    {
        QString part;
        float cost;
    } families[] = {
        {QStringLiteral("standard"), c.hvlSb},
        {QStringLiteral("industrial"), c.hvlIb},
        {castablePart, c.hvlCb},
        {QStringLiteral("duravex hs"), c.drxHs},
        {QStringLiteral("duravex castable"), c.drxCb},
    };
    // Stays empty when no family name occurs in the resin text.
    QString text;
    for (const auto& f : families) {
        if (resinText.contains(f.part, Qt::CaseInsensitive))
            text = numberFormat(f.cost, 2);
    }
    return text;
}

} // namespace

QString modelCostText(const QString& resinText, const ResinCosts& costs)
{
    return costText(resinText, costs, QStringLiteral("tenmora castable"));
}

QString bedCostText(const QString& resinText, const ResinCosts& sums)
{
    // The shorter phrase accepts any text containing "castable", where modelCostText() needs the
    // longer one; the later duravex entry then overrides it for that family.
    return costText(resinText, sums, QStringLiteral("castable"));
}
