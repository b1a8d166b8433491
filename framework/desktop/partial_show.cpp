// GLX_MESA_copy_sub_buffer, which Mesa's drivers offer on X11.
#include "partial_show.h"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#define GLFW_EXPOSE_NATIVE_GLX
#include <GLFW/glfw3native.h>  // brings Xlib and GLX
#include <GL/glxext.h>

namespace {
PFNGLXCOPYSUBBUFFERMESAPROC g_copySubBuffer = nullptr;
}  // namespace

bool CanShowPart(GLFWwindow* window) {
    // Only a GLX context has the extension; asking first keeps GLFW from
    // complaining about the native calls below on any other.
    if (!window || !glfwExtensionSupported("GLX_MESA_copy_sub_buffer")) return false;
    g_copySubBuffer =
        reinterpret_cast<PFNGLXCOPYSUBBUFFERMESAPROC>(glfwGetProcAddress("glXCopySubBufferMESA"));
    return g_copySubBuffer && glfwGetX11Display() && glfwGetGLXWindow(window);
}

void ShowPart(GLFWwindow* window, int x, int y, int width, int height) {
    if (!g_copySubBuffer) return;
    g_copySubBuffer(glfwGetX11Display(), glfwGetGLXWindow(window), x, y, width, height);
}
