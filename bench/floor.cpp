// The floor of the machine for a game window: the same window and context
// as the game's (640 by 480, OpenGL 3.3 core, no vsync), cleared and
// presented 60 times a second and nothing else, paced by sleeping until the
// next frame is due. Runs until killed or until the given number of seconds
// has passed.
//
//   bench_floor [SECONDS] [T0]   T0: CLOCK_REALTIME in nanoseconds taken just
//                                before exec; prints the time to the first
//                                presented frame
#define GLFW_INCLUDE_NONE
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <time.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {
volatile std::sig_atomic_t g_quit = 0;
void Quit(int) { g_quit = 1; }
}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? std::atof(argv[1]) : 0.0;
    long long t0 = argc > 2 ? std::atoll(argv[2]) : 0;
    std::signal(SIGTERM, Quit);
    std::signal(SIGINT, Quit);
    if (!glfwInit()) return 1;
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    glfwWindowHint(GLFW_DOUBLEBUFFER, GLFW_TRUE);
    glfwWindowHint(GLFW_DEPTH_BITS, 0);
    glfwWindowHint(GLFW_STENCIL_BITS, 0);
    GLFWwindow* window = glfwCreateWindow(640, 480, "Velkin Floor", nullptr, nullptr);
    if (!window) {
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(0);

    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    const long period = 1000000000L / 60;
    long frames = 0;
    double start = glfwGetTime();
    while (!g_quit && !glfwWindowShouldClose(window)) {
        if (seconds > 0 && glfwGetTime() - start >= seconds) break;
        glfwPollEvents();
        int w, h;
        glfwGetFramebufferSize(window, &w, &h);
        glViewport(0, 0, w, h);
        glClearColor(0.0f, 0.0f, 80.0f / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glfwSwapBuffers(window);
        if (frames == 0 && t0 > 0) {
            timespec now;
            clock_gettime(CLOCK_REALTIME, &now);
            long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
            std::printf("RESULT floor_first_frame_ms %.1f\n", static_cast<double>(ns - t0) * 1e-6);
        }
        ++frames;
        next.tv_nsec += period;
        if (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    std::printf("RESULT floor_frames %ld\n", frames);
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
