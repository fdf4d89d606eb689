#version 120

// Phong lighting, vertex stage: eye-space light and viewer directions for the fragment stage.

uniform mat4 mvpMatrix;
uniform mat4 mvMatrix;
uniform mat3 normalMatrix;
uniform vec3 lightPosition; // eye space

attribute vec4 vertex; // three floats are supplied, w = 1
attribute vec3 normal;

varying vec3 varyingNormal;
varying vec3 varyingLightDirection;
varying vec3 varyingViewerDirection;

void main(void)
{
    vec4 eyeVertex = mvMatrix * vertex;
    eyeVertex /= eyeVertex.w;
    varyingNormal = normalMatrix * normal;
    varyingLightDirection = lightPosition - eyeVertex.xyz;
    varyingViewerDirection = -eyeVertex.xyz;
    gl_Position = mvpMatrix * vertex;
}
