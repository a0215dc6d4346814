// The last pass, over every pixel of the target: the scene (scaled to the target, smoothed, with
// its glow), the colour finish, then what the UI lays over the whole screen (its dims).
// Variants by #define: BLOOM, FXAA, SAME_SIZE (the scene is read texel for pixel), and the
// finish's TONEMAP, GRADE and DITHER.
in vec2 vUv;
uniform sampler2D uScene;
uniform sampler2D uBloom;
uniform vec2 uSceneTexel;
uniform float uBloomIntensity;
uniform float uRange;  // the scene and glow targets hold light divided by this
uniform vec4 uCover;   // the dims: rgb added, a keeps the rest (premultiplied "over")
out vec4 outColor;

#ifdef FXAA
float luma(vec3 c) { return dot(min(c * uRange, vec3(1.0)), vec3(0.299, 0.587, 0.114)); }

// Edges are found from the diagonal neighbours of the nearest scene texel, read unfiltered (a
// quarter of the cost of a filtered read in software), and smoothed by filtered reads along
// the edge: four, or the inner two where the four would cross into another shade.
vec3 fxaa(vec2 uv) {
    ivec2 p = clamp(ivec2(uv / uSceneTexel), ivec2(1), textureSize(uScene, 0) - 2);
    float lnw = luma(texelFetch(uScene, p + ivec2(-1, -1), 0).rgb);
    float lne = luma(texelFetch(uScene, p + ivec2(1, -1), 0).rgb);
    float lsw = luma(texelFetch(uScene, p + ivec2(-1, 1), 0).rgb);
    float lse = luma(texelFetch(uScene, p + ivec2(1, 1), 0).rgb);
    vec3 m = texture(uScene, uv).rgb;
    float lmin = min(min(lnw, lne), min(lsw, lse));
    float lmax = max(max(lnw, lne), max(lsw, lse));
    if (lmax - lmin < max(0.0312, lmax * 0.125)) return m;   // flat: as it is
    vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
    float reduce = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
    float rcpMin = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
    dir = clamp(dir * rcpMin, vec2(-8.0), vec2(8.0)) * uSceneTexel;
    vec3 a = 0.5 * (texture(uScene, uv + dir * (1.0 / 3.0 - 0.5)).rgb + texture(uScene, uv + dir * (2.0 / 3.0 - 0.5)).rgb);
    vec3 b = a * 0.5 + 0.25 * (texture(uScene, uv - dir * 0.5).rgb + texture(uScene, uv + dir * 0.5).rgb);
    float lb = luma(b);
    return (lb < min(lmin, luma(m)) || lb > max(lmax, luma(m))) ? a : b;
}
#endif

void main() {
#if defined(FXAA)
    vec3 c = fxaa(vUv);
#elif defined(SAME_SIZE)
    vec3 c = texelFetch(uScene, ivec2(gl_FragCoord.xy), 0).rgb;
#else
    vec3 c = texture(uScene, vUv).rgb;
#endif
#ifdef BLOOM
    c += texture(uBloom, vUv).rgb * uBloomIntensity;
#endif
    c = finishColor(c * uRange, vUv);
    outColor = vec4(c * uCover.a + uCover.rgb, 1.0);
}
