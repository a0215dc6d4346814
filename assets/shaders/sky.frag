in vec3 vRay;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec2 uTargetSize;
out vec4 outColor;
void main() {
    float inv = inversesqrt(dot(vRay, vRay));
    float y = vRay.y * inv;
    // Square roots and repeated squaring stand in for pow(): much cheaper in software.
    vec3 c = y >= 0.0 ? mix(uHorizon, uTop, sqrt(y) * (1.1 - 0.1 * y)) : mix(uHorizon, uGround, sqrt(min(-y * 4.0, 1.0)));
#ifdef SUN
    float s = max(dot(vRay, uSunDir) * inv, 0.0);
    float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8;
    float s512 = s16 * s16;                  // s^32
    s512 *= s512;                            // s^64
    s512 *= s512;                            // s^128
    s512 *= s512;                            // s^256
    s512 *= s512;                            // s^512
    c += uSunColor * (s512 * 2.5 + s16 * 0.16);
#endif
#ifdef FINISH
    c = finishColor(c, gl_FragCoord.xy / uTargetSize);
#else
#ifdef HALF_RANGE
    c *= 0.5;
#endif
    c = dither(c);
#endif
    outColor = vec4(c, 1.0);
}
