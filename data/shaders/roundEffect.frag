#version 440
// A texture clipped to a rounded rectangle, with an anti-aliased edge and a thin grey rim along
// the outline.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float edgeSoftness;   // width of the edge ramp, in item pixels (> 0)
    float radius;         // corner radius, in item pixels
    float shadowSoftness; // outer end of the rim ramp, in item pixels (> -1)
    float shadowOffset;   // accepted, no influence
    float width;
    float height;
    float flipY;          // 1: the texture's rows run from the bottom up (a frame buffer drawn from the top down)
} ubuf;

layout(binding = 1) uniform sampler2D src;

const vec4 shadowColor = vec4(0.4, 0.4, 0.4, 1.0);

// Positive outside the rounded rectangle of half-extent b and corner radius r, -r at its centre.
float roundedBoxSDF(vec2 p, vec2 b, float r) {
    return length(max(abs(p) - b + vec2(r), vec2(0.0))) - r;
}

void main() {
    vec2 size = vec2(ubuf.width, ubuf.height);
    vec2 p = (qt_TexCoord0 - vec2(0.5)) * size;

    float d = roundedBoxSDF(p, size / 2.0 - vec2(1.0), ubuf.radius);
    float smoothedAlpha = max(1.0 - smoothstep(-ubuf.edgeSoftness, 2.0 * ubuf.edgeSoftness, d), 0.0);

    vec4 t = texture(src, vec2(qt_TexCoord0.x, mix(qt_TexCoord0.y, 1.0 - qt_TexCoord0.y, ubuf.flipY)));
    vec4 quadColor = vec4(t.rgb * smoothedAlpha, smoothedAlpha * smoothedAlpha);

    float rim = roundedBoxSDF(p, size / 2.0, ubuf.radius);
    float shadowAlpha = 1.0 - smoothstep(-1.0, ubuf.shadowSoftness, rim);

    float k = shadowAlpha - smoothedAlpha;
    fragColor = (quadColor * (1.0 - k) + shadowColor * k) * ubuf.qt_Opacity;
}
