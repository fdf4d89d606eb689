#include "model/scenedraw.h"

#include <QFile>
#include <QOpenGLShaderProgram>
#include <QVector4D>

#include <algorithm>
#include <cmath>

static const char* const VERTEX_SHADER_RESOURCE = ":/lightingVertexShader.vsh";
static const char* const FRAGMENT_SHADER_RESOURCE = ":/lightingFragmentShader.fsh";

// The specular part is the same for the bed and the models (RGBA 0..255).
static const QColor SPECULAR(255, 255, 255, 255);
static const float SHININESS = 100.0f;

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
    // A resource that could not be opened arrives as an empty array and fails here before anything
    // is compiled.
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

// Equal parts: measured on llvmpipe, a larger first part (the scene's own context, which does not
// wait for its rasteriser) gains nothing.
void SceneDrawing::sampleTexelForTexel(QOpenGLFunctions& gl)
{
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

QRect SceneDrawing::screenArea(const QVector<SceneDraw>& draws, const QSize& size)
{
    // A corner nearer the eye than this (mm; the near plane is at 0.001) counts as not in front.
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
    program.setUniformValue("mvpMatrix", d.mvp);
    program.setUniformValue("mvMatrix", d.mv);
    program.setUniformValue("normalMatrix", d.normalMatrix);
    program.setUniformValue("lightPosition", d.lightPosition);
    program.setUniformValue("ambientColor", d.ambient);
    program.setUniformValue("diffuseColor", d.diffuse);
    program.setUniformValue("specularColor", SPECULAR);
    program.setUniformValue("ambientReflection", 1.0f);
    program.setUniformValue("diffuseReflection", 1.0f);
    program.setUniformValue("specularReflection", 1.0f);
    program.setUniformValue("shininess", SHININESS);
    gl.glBindBuffer(GL_ARRAY_BUFFER, d.buffer);
    program.setAttributeBuffer("vertex", GL_FLOAT, 0, 3, 0);
    program.enableAttributeArray("vertex");
    // The offset comes from the whole buffer's vertexCount, not from count, so it also holds when
    // drawing a part: with 36 vertices the normals start at byte 432.
    program.setAttributeBuffer("normal", GL_FLOAT, d.vertexCount * 12, 3, 0);
    program.enableAttributeArray("normal");
    // Each attribute keeps the buffer that was bound when it was set, so the draw below still
    // reads from it.
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    // GL counts vertices here: first 10 and count 5 draw vertices 30 to 44.
    if (count > 0)
        gl.glDrawArrays(GL_TRIANGLES, 3 * first, 3 * count);
    program.disableAttributeArray("vertex");
    program.disableAttributeArray("normal");
}

// Equal parts of all the draws' triangles taken in order, model after model: the triangles of
// each part come after those of the part before, so that where fragments of two parts land on the
// same depth the compositing (which keeps the part drawn first) keeps the one a single draw keeps.
// (Measured on llvmpipe: a larger first part, for the scene's own context, which does not wait
// for its rasteriser, gains nothing; parts made of runs spread over the whole model rasterise
// faster but change the order.)
void SceneDrawing::drawPart(QOpenGLShaderProgram& program, QOpenGLFunctions& gl,
                            const QVector<SceneDraw>& draws, int part, int parts)
{
    qint64 total = 0;
    for (const SceneDraw& d : draws)
        total += d.triangleCount();
    const qint64 begin = total * part / parts;
    const qint64 end = total * (part + 1) / parts;
    qint64 offset = 0; // of the draw's first triangle in the sequence
    for (const SceneDraw& d : draws) {
        const qint64 first = std::max<qint64>(begin - offset, 0);
        const qint64 last = std::min<qint64>(end - offset, d.triangleCount());
        if (last > first)
            draw(program, gl, d, int(first), int(last - first));
        offset += d.triangleCount();
    }
}
