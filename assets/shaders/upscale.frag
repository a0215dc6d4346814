// The scene scaled to the target in one filtered read per pixel. Keep it this plain: a software
// rasteriser recognises a shader that only copies a texture's colour and runs it on a fast path.
in vec2 vUv;
uniform sampler2D uSource;
out vec4 outColor;
void main() { outColor = vec4(texture(uSource, vUv).rgb, 1.0); }
