#version 440
// Colour adjustment, blur, mask and drop shadow in one pass over a padded
// area. Texture "source" covers the whole area, "maskSource" the item only.
// Colours arrive premultiplied.
// Built three times (shaders.cmake): with BLUR, MASK and SHADOW all set for an
// effect that blurs its content; with MASK and SHADOW for a shadow or a mask;
// with none for colour only, as the interface's icons use it. A software
// rasteriser compiles a shader for each state it is drawn in, and the blur's
// taps make that many times longer (the window waits for it): an effect
// compiles none of the code it does not use.

layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float brightness;
    float contrast;
    float saturation;
    float colorization;
    vec4 colorizationColor;
    float blurRadius;        // content blur, in pixels
    float shadowOn;
    float shadowBlurRadius;  // in pixels
    float shadowOpacity;
    vec4 shadowColor;
    vec2 shadowOffset;       // in pixels
    float shadowScale;
    float maskOn;
    vec4 maskThresholds;     // low edge 0, low edge 1, high edge 0, high edge 1
    float maskInverted;
    vec2 areaSize;           // padded area, pixels
    vec4 itemArea;           // the item inside the padded area: x, y, width, height
};

layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D maskSource;

vec4 sampleArea(vec2 uv, float lod) {
    if (uv.x < 0.0 || uv.y < 0.0 || uv.x > 1.0 || uv.y > 1.0)
        return vec4(0.0);
    return textureLod(source, uv, lod);
}

#if defined(BLUR) || defined(SHADOW)
const int TAPS = 16;
const vec2 disk[TAPS] = vec2[](
    vec2(-0.942, -0.399), vec2(0.946, -0.769), vec2(-0.094, -0.929), vec2(0.345, 0.294),
    vec2(-0.916, 0.458), vec2(-0.815, -0.879), vec2(-0.383, 0.277), vec2(0.975, 0.756),
    vec2(0.443, -0.975), vec2(0.537, -0.474), vec2(-0.265, -0.419), vec2(0.792, 0.191),
    vec2(-0.242, 0.997), vec2(-0.814, 0.914), vec2(0.200, 0.786), vec2(0.144, -0.141));

vec4 blurred(vec2 uv, float radius) {
    if (radius < 0.5)
        return sampleArea(uv, 0.0);
    vec2 texel = 1.0 / areaSize;
    // Coarser levels smooth what the taps alone would leave grainy.
    float lod = max(0.0, log2(radius / 4.0));
    vec4 sum = sampleArea(uv, lod);
    float weights = 1.0;
    for (int i = 0; i < TAPS; ++i) {
        float w = exp(-1.5 * dot(disk[i], disk[i]));
        sum += sampleArea(uv + disk[i] * radius * texel, lod) * w;
        weights += w;
    }
    return sum / weights;
}
#endif

void main() {
    vec2 uv = qt_TexCoord0;
#if defined(BLUR)
    vec4 color = blurred(uv, blurRadius);
#else
    vec4 color = sampleArea(uv, 0.0);
#endif

    color.rgb = clamp(color.rgb + brightness * color.a, 0.0, color.a);
    color.rgb = clamp((color.rgb - 0.5 * color.a) * (1.0 + contrast) + 0.5 * color.a, 0.0, color.a);
    float gray = dot(color.rgb, vec3(0.299, 0.587, 0.114));
    color.rgb = clamp(mix(vec3(gray), color.rgb, 1.0 + saturation), 0.0, color.a);
    gray = dot(color.rgb, vec3(0.299, 0.587, 0.114));
    color.rgb = mix(color.rgb, colorizationColor.rgb * gray, clamp(colorization, 0.0, 1.0));

#if defined(MASK) || defined(SHADOW)
    vec2 p = uv * areaSize;
#endif
#if defined(MASK)
    if (maskOn > 0.5) {
        vec2 m = (p - itemArea.xy) / max(itemArea.zw, vec2(1.0));
        float a = (m.x < 0.0 || m.y < 0.0 || m.x > 1.0 || m.y > 1.0) ? 0.0 : texture(maskSource, m).a;
        float k = smoothstep(maskThresholds.x, maskThresholds.y, a)
                * (1.0 - smoothstep(maskThresholds.z, maskThresholds.w, a));
        if (maskInverted > 0.5)
            k = 1.0 - k;
        color *= k;
    }
#endif

#if defined(SHADOW)
    if (shadowOn > 0.5) {
        vec2 center = itemArea.xy + itemArea.zw * 0.5;
        vec2 q = center + (p - center - shadowOffset) / max(shadowScale, 0.0001);
        float a = blurred(q / areaSize, shadowBlurRadius).a;
        color += shadowColor * (a * shadowOpacity) * (1.0 - color.a);
    }
#endif

    fragColor = color * qt_Opacity;
}
