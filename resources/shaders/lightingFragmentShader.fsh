#version 120

// Lighting, fragment stage. The lamp above the bed gives the diffuse term and a broad, faint
// highlight (Blinn's half vector, a quarter of the shininess: facets of a few pixels then shade
// alike instead of flashing one by one); a light at the eye lifts the faces turned towards the
// viewer, so that a model's shape reads from every side. The ambient colour (the one that tells
// a selected model) is scaled by that light rather than added at full strength, which saturated
// the lit faces to one flat colour. A facet whose stored normal points away from the viewer is
// lit from its visible side.

uniform vec4 ambientColor;
uniform vec4 diffuseColor;
uniform vec4 specularColor;
uniform float ambientReflection;
uniform float diffuseReflection;
uniform float specularReflection;
uniform float shininess;

varying vec3 varyingNormal;
varying vec3 varyingLightDirection;
varying vec3 varyingViewerDirection;

void main(void)
{
    vec3 normal = normalize(varyingNormal);
    vec3 lightDirection = normalize(varyingLightDirection);
    vec3 viewerDirection = normalize(varyingViewerDirection);
    float facing = dot(normal, viewerDirection);
    if (facing < 0.0) {
        normal = -normal;
        facing = -facing;
    }
    float lamp = max(0.0, dot(lightDirection, normal));
    float light = 0.5 * lamp + 0.5 * facing;
    vec3 halfway = normalize(lightDirection + viewerDirection);
    float highlight = pow(max(0.0, dot(normal, halfway)), 0.25 * shininess);
    vec4 colour = ambientReflection * (0.35 + 0.65 * light) * ambientColor +
                  diffuseReflection * 0.6 * lamp * diffuseColor +
                  specularReflection * 0.15 * highlight * specularColor;
    gl_FragColor = vec4(min(colour.rgb, vec3(1.0)), 1.0);
}
