uniform float uExposure;
uniform float uContrast;
uniform float uSaturation;
uniform vec3 uTint;
uniform float uVignette;
uniform float uVignetteSmooth;
uniform vec2 uVignetteScale; // from the picture's middle to its corners: 1

// A little noise keeps soft gradients (the sky) from banding in 8 bits (with DITHER).
vec3 dither(vec3 c) {
#ifdef DITHER
    float n = fract(52.9829189 * fract(dot(gl_FragCoord.xy, vec2(0.06711056, 0.00583715))));
    return c + (n - 0.5) / 255.0;
#else
    return c;
#endif
}

// Leaves colours below the shoulder as they are and rolls brighter ones off towards white.
vec3 shoulder(vec3 c) {
    const float k = 0.8;
    vec3 over = max(c - k, 0.0);
    return min(c, vec3(k)) + (1.0 - k) * (1.0 - exp(-over / (1.0 - k)));
}

vec3 finishColor(vec3 c, vec2 uv) {
#ifdef GRADE
    c *= uExposure;
#endif
#ifdef TONEMAP
    c = shoulder(c);
#else
    c = clamp(c, 0.0, 1.0);
#endif
#ifdef GRADE
    c = (c - 0.5) * uContrast + 0.5;
    float l = dot(c, vec3(0.2126, 0.7152, 0.0722));
    c = mix(vec3(l), c, uSaturation) * uTint;
    float r = length((uv - 0.5) * uVignetteScale);
    c *= 1.0 - uVignette * smoothstep(1.0 - uVignetteSmooth, 1.0, r);
#endif
    return clamp(dither(c), 0.0, 1.0);
}
