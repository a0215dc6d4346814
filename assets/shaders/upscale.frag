// The scene scaled to the target in one filtered read per pixel.
in vec2 vUv;
uniform sampler2D uSource;
out vec4 outColor;
void main() { outColor = vec4(texture(uSource, vUv).rgb, 1.0); }
