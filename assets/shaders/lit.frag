in vec3 vWorld;
#ifdef FACE_LIGHT
flat in vec3 vAmbient;
flat in vec3 vDirect;
#elif !defined(FLAT)
in vec3 vNormal;
#endif
#if defined(MAIN_TEX) || defined(MASK)
in vec2 vUv;
#endif
#ifdef SHADOWS
in vec3 vShadow;
#endif
flat in vec4 vColor;
#ifdef MASK
flat in vec3 vTint;
#endif
flat in vec4 vEmission;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uShadowStrength;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform sampler2D uMainTex;
uniform sampler2D uMask;
uniform vec2 uTargetSize;
out vec4 outColor;

#ifdef SHADOWS
float visibility() {
    // Beyond the map's edge its border reads as far away: lit.
    if (vShadow.z >= 1.0) return 1.0;
#ifdef PCF4
    float o = uShadowTexel;
    return 0.25 * (texture(uShadowMap, vShadow + vec3(-o, -o, 0.0)) + texture(uShadowMap, vShadow + vec3(o, -o, 0.0)) +
                   texture(uShadowMap, vShadow + vec3(-o, o, 0.0)) + texture(uShadowMap, vShadow + vec3(o, o, 0.0)));
#else
    return texture(uShadowMap, vShadow);
#endif
}
#endif

void main() {
    vec4 base = vColor;
#ifdef MAIN_TEX
    base *= texture(uMainTex, vUv);
#endif
#ifdef MASK
    base.rgb *= mix(vec3(1.0), vTint, texture(uMask, vUv).r);
#endif
#ifdef FACE_LIGHT
    vec3 light = vAmbient;
#ifdef SHADOWS
    light += vDirect * mix(1.0, visibility(), uShadowStrength);
#endif
#else
#ifdef FLAT
    // One normal per triangle. Only faces turned to the camera are drawn, and screen right x
    // screen up points away from the camera in the left-handed world, so the face normal is
    // the negated cross product of the position's screen derivatives.
    vec3 n = -normalize(cross(dFdx(vWorld), dFdy(vWorld)));
#else
    vec3 n = normalize(vNormal);
#endif
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
#ifdef LIGHT
    float ndl = max(dot(n, -uLightDir), 0.0);
#ifdef SHADOWS
    if (vEmission.w > 0.5) ndl *= mix(1.0, visibility(), uShadowStrength);
#endif
    light += uLightColor * ndl;
#endif
#endif
    vec3 c = base.rgb * light + vEmission.rgb;
#ifdef FOG
    // On the squared distance (no root per pixel): uFogRange holds start squared and
    // 1 / (end squared - start squared).
    vec3 d = vWorld - uCameraPos;
    float fog = clamp((dot(d, d) - uFogRange.x) * uFogRange.y, 0.0, 1.0);
    c = mix(c, uFogColor, fog);
#endif
#ifdef FINISH
    c = finishColor(c, gl_FragCoord.xy / uTargetSize);
#else
#ifdef HALF_RANGE
    c *= 0.5;
#endif
#ifdef CLAMP
    // An 8-bit target: what blends over it must be in range already.
    c = clamp(c, 0.0, 1.0);
#endif
#endif
    outColor = vec4(c, base.a);
}
