// Brightness above the threshold, with a soft knee, averaged over a 4 x 4 block of the source.
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uTexel;
uniform float uThreshold;
uniform float uKnee;
uniform float uRange; // the source and the output hold light divided by this
out vec4 outColor;
void main() {
    vec3 c = 0.25 * uRange * (texture(uSource, vUv + uTexel * vec2(-1.0, -1.0)).rgb + texture(uSource, vUv + uTexel * vec2(1.0, -1.0)).rgb +
                     texture(uSource, vUv + uTexel * vec2(-1.0, 1.0)).rgb + texture(uSource, vUv + uTexel * vec2(1.0, 1.0)).rgb);
    float br = max(c.r, max(c.g, c.b));
    float knee = max(uKnee * uThreshold, 1e-4);
    float soft = clamp(br - uThreshold + knee, 0.0, 2.0 * knee);
    soft = soft * soft / (4.0 * knee);
    float w = max(soft, br - uThreshold) / max(br, 1e-4);
    outColor = vec4(min(c * w, vec3(16.0)) / uRange, 1.0);
}
