// The view ray of a perspective camera is linear in screen position, so it is made per corner
// of the full-screen triangle and interpolated.
uniform vec3 uRayX;
uniform vec3 uRayY;
uniform vec3 uRayZ;
out vec3 vRay;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vRay = uRayX * p.x + uRayY * p.y + uRayZ;
    gl_Position = vec4(p, 1.0, 1.0);
}
