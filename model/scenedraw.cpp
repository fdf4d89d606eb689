/*
 * Builds the scene's Phong program and issues draws with it. Reading the sources is separate from
 * compiling them, so the same bytes can be built in several contexts. draw sets the uniforms and
 * both attributes anew on each call and relies on the caller having bound the program.
 */
#include "model/scenedraw.h"

#include <QFile>
#include <QOpenGLShaderProgram>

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

int SceneDrawing::partBoundary(int triangles, int k, int parts)
{
    // Multiplied in 64 bits, as triangles * k can exceed an int. 10 triangles in 3 parts give the
    // boundaries 0, 3, 6 and 10; neighbouring parts share a boundary, so no triangle is skipped or
    // drawn twice.
    return int(qint64(triangles) * k / parts);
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
