#include "render/OffscreenRenderer.h"

#include "render/ForeignContextHook.h"
#include "render/scene/CoinLock.h"

#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/elements/SoGLCacheContextElement.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/misc/SoContextHandler.h>

#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {
std::string eglFailure(const char* what)
{
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string("Offscreen rendering failed: ") + what + " (EGL error " + code + ").";
}

// Coin looks for a GLX context once for every new GL context and warns when it finds our EGL
// one instead. The warning is expected on this path; every other message goes on as before.
SoErrorCB* previousDebugHandler = nullptr;
void* previousDebugData = nullptr;

void filterDebugMessages(const SoError* error, void* data)
{
    (void)data;
    if (std::strstr(error->getDebugString().getString(), "Couldn't get current GLX context"))
        return;
    if (previousDebugHandler)
        previousDebugHandler(error, previousDebugData);
}

void installDebugFilter()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    previousDebugHandler = SoDebugError::getHandlerCallback();
    previousDebugData = SoDebugError::getHandlerData();
    SoDebugError::setHandlerCallback(filterDebugMessages, nullptr);
}

std::atomic<bool> glStarted{false};

EGLDisplay surfacelessDisplay()
{
    glStarted = true;
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay)
        return EGL_NO_DISPLAY;
    return getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}
} // namespace

// One EGL context with its framebuffer object and Coin cache id, kept for the renderer's
// lifetime: Coin's display lists and buffers belong to the cache id, which must never be shared
// with another context.
class OffscreenRenderer::Context {
public:
    ~Context();
    // Creates the context; on failure returns the reason and leaves nothing current.
    std::string create();
    bool makeCurrent() { return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE; }
    void release() { eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }
    // Binds a framebuffer of the given size, made anew when the size changed; false if the GL
    // cannot provide it.
    bool bindFramebuffer(int width, int height);
    uint32_t cacheContext() const { return cacheContext_; }

private:
    void deleteFramebuffer();

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    uint32_t cacheContext_ = 0;
    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;
    GLuint depth_ = 0;
    int width_ = 0;
    int height_ = 0;
};

std::string OffscreenRenderer::Context::create()
{
    // The display is the process's one surfaceless display; it is never terminated, because
    // other renderers may be using it.
    display_ = surfacelessDisplay();
    if (display_ == EGL_NO_DISPLAY)
        return eglFailure("no surfaceless EGL display");
    EGLint major = 0;
    EGLint minor = 0;
    if (!eglInitialize(display_, &major, &minor))
        return eglFailure("EGL could not be initialised");
    if (!eglBindAPI(EGL_OPENGL_API))
        return eglFailure("EGL offers no OpenGL");
    // Surfaceless configurations are pbuffer ones; the default window type finds none.
    const EGLint attributes[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display_, attributes, &config, 1, &count) || count < 1)
        return eglFailure("no EGL configuration for offscreen OpenGL");
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, nullptr);
    if (context_ == EGL_NO_CONTEXT)
        return eglFailure("no EGL context");
    std::lock_guard<std::recursive_mutex> coin(coinLock());
    cacheContext_ = SoGLCacheContextElement::getUniqueCacheContext();
    return std::string();
}

OffscreenRenderer::Context::~Context()
{
    if (context_ == EGL_NO_CONTEXT)
        return;
    releaseForeignContexts();
    if (makeCurrent()) {
        std::lock_guard<std::recursive_mutex> coin(coinLock());
        SoContextHandler::destructingContext(cacheContext_);
        deleteFramebuffer();
        release();
    }
    eglDestroyContext(display_, context_);
}

void OffscreenRenderer::Context::deleteFramebuffer()
{
    if (framebuffer_ == 0)
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &colour_);
    glDeleteRenderbuffers(1, &depth_);
    framebuffer_ = colour_ = depth_ = 0;
    width_ = height_ = 0;
}

bool OffscreenRenderer::Context::bindFramebuffer(int width, int height)
{
    if (framebuffer_ != 0 && width == width_ && height == height_) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        return true;
    }
    deleteFramebuffer();
    GLint largest = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
    if (width > largest || height > largest)
        return false;

    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        deleteFramebuffer();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

bool OffscreenRenderer::glStartedInProcess()
{
    return glStarted;
}

OffscreenRenderer::OffscreenRenderer() = default;
OffscreenRenderer::~OffscreenRenderer() = default;

void OffscreenRenderer::setViewportSize(int width, int height)
{
    width_ = width;
    height_ = height;
}

void OffscreenRenderer::setBackgroundColor(float red, float green, float blue)
{
    background_[0] = red;
    background_[1] = green;
    background_[2] = blue;
}

bool OffscreenRenderer::render(SoNode* scene)
{
    return draw(scene) && readBack();
}

bool OffscreenRenderer::draw(SoNode* scene)
{
    buffer_.clear();
    if (!scene) {
        lastError_ = "Offscreen rendering failed: there is no scene to render.";
        return false;
    }
    if (width_ < 1 || height_ < 1) {
        lastError_ = "Offscreen rendering failed: the picture has no pixels.";
        return false;
    }
    {
        std::lock_guard<std::recursive_mutex> coin(coinLock());
        if (!SoDB::isInitialized())
            SoDB::init();
        installDebugFilter();
    }
    releaseForeignContexts();

    if (!context_) {
        auto context = std::make_unique<Context>();
        const std::string failure = context->create();
        if (!failure.empty()) {
            lastError_ = failure;
            return false;
        }
        context_ = std::move(context);
    }
    if (!context_->makeCurrent()) {
        lastError_ = eglFailure("the EGL context cannot be made current");
        return false;
    }
    if (!context_->bindFramebuffer(width_, height_)) {
        context_->release();
        lastError_ = "Offscreen rendering failed: no framebuffer of " + std::to_string(width_) + " x " +
                     std::to_string(height_) + " pixels.";
        return false;
    }

    glViewport(0, 0, width_, height_);
    // Coin expects the depth test on, as the viewers' GL set-up leaves it; a fresh context has
    // it off, and far faces would then paint over near ones.
    glEnable(GL_DEPTH_TEST);
    glClearColor(background_[0], background_[1], background_[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    {
        // The traversal is the scene library's part; the GL rasterises the picture in
        // readBack(), outside the lock, so renderers on other threads draw meanwhile.
        std::lock_guard<std::recursive_mutex> coin(coinLock());
        SoGLRenderAction action(SbViewportRegion(static_cast<short>(width_), static_cast<short>(height_)));
        action.setCacheContext(context_->cacheContext());
        action.apply(scene);
    }
    // Releasing the context flushes what was drawn; the picture is finished in readBack().
    context_->release();
    return true;
}

bool OffscreenRenderer::readBack()
{
    buffer_.clear();
    buffer_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 3);
    if (!readPixels(GL_RGB, buffer_.data())) {
        buffer_.clear();
        return false;
    }
    return true;
}

bool OffscreenRenderer::readBackRgbx(unsigned char* rows)
{
    buffer_.clear();
    return readPixels(GL_RGBA, rows);
}

bool OffscreenRenderer::readPixels(unsigned format, unsigned char* pixels)
{
    if (!context_ || !context_->makeCurrent()) {
        lastError_ = eglFailure("the EGL context cannot be made current");
        return false;
    }
    // Only the read-back decides: GL errors raised inside the traversal are not ours to judge.
    while (glGetError() != GL_NO_ERROR) {}
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, format, GL_UNSIGNED_BYTE, pixels);
    const GLenum glError = glGetError();
    // An EGL context left current would keep the viewers from drawing.
    context_->release();
    if (glError != GL_NO_ERROR) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X", glError);
        lastError_ = std::string("Offscreen rendering failed (GL error ") + code + ").";
        return false;
    }
    lastError_.clear();
    return true;
}
