#pragma once
// A small layer package written in code: an SVG with a base and N square layers, its red
// preview twin and the .zyl file naming them.

#include <QDir>
#include <QFile>
#include <QString>

namespace PackageFixture {

// Writes folder/baseName.svg, folder/baseName_preview.svg and folder/baseName.zyl (SVG layers,
// `layers` frames of thicknessUm). Returns the .zyl path, or an empty string on failure.
inline QString write(const QString& folder, const QString& baseName, int layers, float thicknessUm)
{
    if (!QDir().mkpath(folder))
        return QString();
    const auto svg = [&](const char* colour) {
        QByteArray text = "<?xml version=\"1.0\" standalone=\"no\"?>\n"
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\" "
                          "viewBox=\"0 0 20 20\">\n";
        const auto group = [&](const QByteArray& id) {
            text += "<g id=\"" + id +
                    "\"><rect x=\"0\" y=\"0\" width=\"20\" height=\"20\" "
                    "fill=\"black\"/><rect x=\"5\" y=\"5\" width=\"10\" height=\"10\" fill=\"" +
                    colour + "\"/></g>\n";
        };
        group("base");
        for (int n = 1; n <= layers; ++n)
            group(QByteArray::number(n));
        return text + "</svg>\n";
    };
    const auto save = [](const QString& path, const QByteArray& text) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text) == text.size();
    };
    const QString base = folder + "/" + baseName;
    const QByteArray zyl =
        "[SourceImage]\npath=" + folder.toUtf8() + "\nbasename=" + baseName.toUtf8() +
        "\nlastframe=" + QByteArray::number(layers) +
        "\nzcut=" + QByteArray::number(double(thicknessUm)) + "\ntype=1\nwidth=20\nlength=20\n";
    if (!save(base + ".svg", svg("white")) || !save(base + "_preview.svg", svg("red")) ||
        !save(base + ".zyl", zyl))
        return QString();
    return base + ".zyl";
}

} // namespace PackageFixture
