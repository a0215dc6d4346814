in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform bool uUseTexture;
out vec4 outColor;
void main() {
    vec4 c = vColor;
    if (uUseTexture) c *= texture(uTexture, vUv);
    outColor = c;
}
