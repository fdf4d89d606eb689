#pragma once
// One draw of the scene's Phong program: the buffer a model (or the bed) is drawn from, its
// matrices, light and material, and the calls that build the program and draw a range of the
// buffer's triangles. Shared by the renderer and the worker contexts that draw parts of a frame,
// so that every context sets up the same state. Every call needs a current context.

#include <QColor>
#include <QMatrix3x3>
#include <QMatrix4x4>
#include <QOpenGLFunctions>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector3D>
#include <QVector>

class QOpenGLShaderProgram;

struct SceneDraw
{
    GLuint buffer = 0;   // positions at byte 0, normals at vertexCount × 12, three floats each
    int vertexCount = 0; // three per triangle
    QMatrix4x4 mvp;
    QMatrix4x4 mv;
    QMatrix3x3 normalMatrix;
    QVector3D lightPosition; // eye space
    QColor ambient;
    QColor diffuse;
    // Where the buffer is made on the process's own memory (a software renderer draws from it):
    // that memory, laid out as the buffer (vertexCount × 24 bytes). Contexts that do not share
    // the buffer make their own on it.
    const char* memory = nullptr;
    // The box around the drawn corners (model coordinates), where one is known.
    bool bounded = false;
    QVector3D low;
    QVector3D high;

    int triangleCount() const { return vertexCount / 3; }
};

namespace SceneDrawing {

// The sources of the Phong program's two stages, read from the resources (GUI thread).
struct ProgramSources
{
    QByteArray vertex;
    QByteArray fragment;
};
ProgramSources programSources();

// Compiles and links the program in the current context; false with the log in *error.
bool buildProgram(QOpenGLShaderProgram& program, const ProgramSources& sources, QString* error);

// The pixels of a viewport of `size` the draws' fragments can fall on: the rectangle around their
// boxes' corners as the draws' matrices project them, two pixels wider on every side, within the
// viewport. The whole viewport where a draw has no box or a corner of its box is not in front of
// the eye (then no rectangle holds the projection).
QRect screenArea(const QVector<SceneDraw>& draws, const QSize& size);

// Texture parameters of the bound 2D texture for reading it texel for texel: nearest, clamped.
void sampleTexelForTexel(QOpenGLFunctions& gl);

// Sets the draw's uniforms on the bound program and draws its triangles [first, first + count).
void draw(QOpenGLShaderProgram& program, QOpenGLFunctions& gl, const SceneDraw& d, int first,
          int count);

// The same with the GL entry points of `gl` (QOpenGLFunctions, or those of a context Qt does not
// know) and the program's name, which is bound.
template <class GL>
void drawRange(GL& gl, GLuint program, const SceneDraw& d, int first, int count);
// Part k of `parts` of a frame drawn in parts: equal runs of all the draws' triangles in order.
template <class GL>
void drawPartWith(GL& gl, GLuint program, const QVector<SceneDraw>& draws, int part, int parts);

} // namespace SceneDrawing

#include "scene/scenedraw_impl.h"
