#pragma once
// The application shell: the host creates one AppShell subclass, asks it for surface
// attributes, then reports launch finished, background and foreground on the game thread.
namespace engine {

struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8, samples = 0;
};

class AppShell {
public:
    AppShell();
    virtual ~AppShell();
    AppShell(const AppShell&) = delete;
    AppShell& operator=(const AppShell&) = delete;

    /// The one application object, or null.
    static AppShell* current();

    virtual SurfaceAttributes surfaceAttributes() { return {}; }
    virtual bool launchFinished() = 0;
    virtual void enteredBackground() = 0;
    virtual void enteredForeground() = 0;
};

}  // namespace engine
