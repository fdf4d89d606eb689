#include "scene/scenedraw.h"

#include <QFile>
#include <QOpenGLShaderProgram>
#include <QVector4D>

#include <algorithm>
#include <cmath>

static const char* const VERTEX_SHADER_RESOURCE = ":/lightingVertexShader.vsh";
static const char* const FRAGMENT_SHADER_RESOURCE = ":/lightingFragmentShader.fsh";

static QByteArray readResource(const char* path)
{
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

SceneDrawing::ProgramSources SceneDrawing::programSources()
{
    return {readResource(VERTEX_SHADER_RESOURCE), readResource(FRAGMENT_SHADER_RESOURCE)};
}

bool SceneDrawing::buildProgram(QOpenGLShaderProgram& program, const ProgramSources& sources,
                                QString* error)
{
    if (sources.vertex.isEmpty() || sources.fragment.isEmpty() ||
        !program.addShaderFromSourceCode(QOpenGLShader::Vertex, sources.vertex) ||
        !program.addShaderFromSourceCode(QOpenGLShader::Fragment, sources.fragment) ||
        !program.link()) {
        if (error)
            *error = QStringLiteral("The scene shaders do not build: ") + program.log();
        return false;
    }
    return true;
}

void SceneDrawing::sampleTexelForTexel(QOpenGLFunctions& gl)
{
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

QRect SceneDrawing::screenArea(const QVector<SceneDraw>& draws, const QSize& size)
{
    // A corner nearer the eye than this (mm; below the 1 mm near plane) counts as not in front.
    static const float NEAREST_CORNER = 0.01f;
    static const int MARGIN = 2;
    const QRect viewport(QPoint(0, 0), size);
    float left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    for (const SceneDraw& d : draws) {
        if (!d.bounded)
            return viewport;
        for (int corner = 0; corner < 8; ++corner) {
            const QVector4D p(corner & 1 ? d.high.x() : d.low.x(),
                              corner & 2 ? d.high.y() : d.low.y(),
                              corner & 4 ? d.high.z() : d.low.z(), 1.0f);
            const QVector4D clip = d.mvp * p;
            if (!(clip.w() >= NEAREST_CORNER))
                return viewport;
            const float x = (clip.x() / clip.w() + 1.0f) * 0.5f * float(size.width());
            const float y = (clip.y() / clip.w() + 1.0f) * 0.5f * float(size.height());
            left = std::min(left, x);
            right = std::max(right, x);
            bottom = std::min(bottom, y);
            top = std::max(top, y);
        }
    }
    if (!(left <= right && bottom <= top))
        return viewport; // a corner projected to no number
    // Clamped first: far outside the viewport the conversion to int would overflow. A box wholly
    // to one side of the viewport still gives an area wholly outside it.
    const auto pixel = [](float v, int limit) {
        return int(std::max(-float(MARGIN + 1), std::min(float(limit + MARGIN + 1), v)));
    };
    const int x0 = pixel(std::floor(left), size.width()) - MARGIN;
    const int x1 = pixel(std::ceil(right), size.width()) + MARGIN;
    const int y0 = pixel(std::floor(bottom), size.height()) - MARGIN;
    const int y1 = pixel(std::ceil(top), size.height()) + MARGIN;
    return QRect(QPoint(x0, y0), QPoint(x1, y1)).intersected(viewport);
}

void SceneDrawing::draw(QOpenGLShaderProgram& program, QOpenGLFunctions& gl, const SceneDraw& d,
                        int first, int count)
{
    drawRange(gl, program.programId(), d, first, count);
}
