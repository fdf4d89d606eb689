#pragma once
// The drawing calls of scenedraw.h, written once for every set of GL entry points.

#include <algorithm>

namespace SceneDrawing {

// The specular part is the same for the bed and the models (RGBA 0..255).
inline QColor specularColour()
{
    return QColor(255, 255, 255, 255);
}
static const float SHININESS = 100.0f;

template <class GL> void setColour(GL& gl, GLuint program, const char* name, const QColor& c)
{
    gl.glUniform4f(gl.glGetUniformLocation(program, name), GLfloat(c.redF()), GLfloat(c.greenF()),
                   GLfloat(c.blueF()), GLfloat(c.alphaF()));
}

template <class GL> void setFloat(GL& gl, GLuint program, const char* name, float value)
{
    gl.glUniform1f(gl.glGetUniformLocation(program, name), value);
}

template <class GL> void drawRange(GL& gl, GLuint program, const SceneDraw& d, int first, int count)
{
    gl.glUniformMatrix4fv(gl.glGetUniformLocation(program, "mvpMatrix"), 1, GL_FALSE,
                          d.mvp.constData());
    gl.glUniformMatrix4fv(gl.glGetUniformLocation(program, "mvMatrix"), 1, GL_FALSE,
                          d.mv.constData());
    gl.glUniformMatrix3fv(gl.glGetUniformLocation(program, "normalMatrix"), 1, GL_FALSE,
                          d.normalMatrix.constData());
    gl.glUniform3f(gl.glGetUniformLocation(program, "lightPosition"), d.lightPosition.x(),
                   d.lightPosition.y(), d.lightPosition.z());
    setColour(gl, program, "ambientColor", d.ambient);
    setColour(gl, program, "diffuseColor", d.diffuse);
    setColour(gl, program, "specularColor", specularColour());
    setFloat(gl, program, "ambientReflection", 1.0f);
    setFloat(gl, program, "diffuseReflection", 1.0f);
    setFloat(gl, program, "specularReflection", 1.0f);
    setFloat(gl, program, "shininess", SHININESS);
    const GLint vertex = gl.glGetAttribLocation(program, "vertex");
    const GLint normal = gl.glGetAttribLocation(program, "normal");
    gl.glBindBuffer(GL_ARRAY_BUFFER, d.buffer);
    for (GLint location : {vertex, normal}) {
        if (location < 0)
            continue;
        const qintptr offset = location == vertex ? 0 : qintptr(d.vertexCount) * 12;
        gl.glVertexAttribPointer(GLuint(location), 3, GL_FLOAT, GL_FALSE, 0,
                                 reinterpret_cast<const void*>(offset));
        gl.glEnableVertexAttribArray(GLuint(location));
    }
    gl.glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (count > 0)
        gl.glDrawArrays(GL_TRIANGLES, 3 * first, 3 * count);
    for (GLint location : {vertex, normal}) {
        if (location >= 0)
            gl.glDisableVertexAttribArray(GLuint(location));
    }
}

// Equal parts of all the draws' triangles taken in order, model after model: the triangles of
// each part come after those of the part before, so that where fragments of two parts land on the
// same depth the compositing (which keeps the earlier part) keeps the one a single draw keeps.
template <class GL>
void drawPartWith(GL& gl, GLuint program, const QVector<SceneDraw>& draws, int part, int parts)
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
            drawRange(gl, program, d, int(first), int(last - first));
        offset += d.triangleCount();
    }
}

} // namespace SceneDrawing
