// The glow in one pass: the bright parts at the centre and on three rings of eight bilinear
// points each (every point already blends four texels), a narrow core with a wide faint tail.
// A software rasteriser pays far more for every extra pass, with its switch of target and its
// wait, than for taps on a small picture.
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;              // one step of the kernel, in texture coordinates
out vec4 outColor;
const vec2 kAround[8] = vec2[8](vec2(1.0, 0.0), vec2(0.7071, 0.7071), vec2(0.0, 1.0), vec2(-0.7071, 0.7071),
                                vec2(-1.0, 0.0), vec2(-0.7071, -0.7071), vec2(0.0, -1.0), vec2(0.7071, -0.7071));
vec3 ring(float radius) {
    vec3 sum = vec3(0.0);
    for (int i = 0; i < 8; ++i) sum += texture(uSource, vUv + uStep * kAround[i] * radius).rgb;
    return sum;
}
void main() {
    vec3 c = texture(uSource, vUv).rgb * 0.32 + ring(1.5) * 0.09 + ring(3.5) * 0.065 + ring(6.5) * 0.045;
    outColor = vec4(c, 1.0);
}
