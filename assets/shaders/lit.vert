// The lit shader's variants are made by #define (the software rasteriser runs both sides of a
// branch, so features that are off must not be in the code at all): MAIN_TEX, MASK, FLAT,
// LIGHT, SHADOWS, PCF4, FOG, FACE_LIGHT, and FINISH (with TONEMAP, GRADE) when the scene's
// shader writes the finished colour itself.
// FACE_LIGHT lights a faceted mesh once per triangle, at its last corner, which carries the
// face's normal (see facetedCorners); only the shadow is then looked up per pixel.
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uNormalBias;
out vec3 vWorld;
#ifdef FACE_LIGHT
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
flat out vec3 vAmbient;
flat out vec3 vDirect;           // the light that the shadow map may take away
#elif !defined(FLAT)
out vec3 vNormal;
#endif
#if defined(MAIN_TEX) || defined(MASK)
out vec2 vUv;
#endif
#ifdef SHADOWS
out vec3 vShadow;
#endif
flat out vec4 vColor;
#ifdef MASK
flat out vec3 vTint;
#endif
flat out vec4 vEmission;
void main() {
    vec4 w = mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vec3 n = normalize(mat3(iN0, iN1, iN2) * aNormal);
#ifdef FACE_LIGHT
    vAmbient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    vDirect = vec3(0.0);
#ifdef LIGHT
    vec3 direct = uLightColor * max(dot(n, -uLightDir), 0.0);
#ifdef SHADOWS
    if (iEmission.w > 0.5) vDirect = direct; else vAmbient += direct;
#else
    vAmbient += direct;
#endif
#endif
#elif !defined(FLAT)
    vNormal = n;
#endif
#if defined(MAIN_TEX) || defined(MASK)
    vUv = aUv * iTiling;
#endif
#ifdef SHADOWS
    // The light's projection is orthographic, so its coordinates interpolate exactly. The
    // point is pushed out along the normal by about a texel against self-shadowing acne.
    vShadow = (uLightViewProj * vec4(w.xyz + n * uNormalBias, 1.0)).xyz * 0.5 + 0.5;
#endif
#ifdef MASK
    vColor = iColor;
    vTint = iTint.rgb;
#else
    vColor = vec4(iColor.rgb * iTint.rgb, iColor.a);   // the tint applies everywhere
#endif
    vEmission = iEmission;
    gl_Position = uViewProj * w;
}
