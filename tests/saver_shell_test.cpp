// The saver shell in this process with real windows and a real GL context: a saver window
// whose class procedure hands its messages to SaverWindowProc, as the host's does, and the
// "DurUru" render window that it creates. Checked: the render window's class, style and
// place; the stopwatch timer with Stopuhr off and on; the timer and size messages; the
// order of destruction with the GL context; the samples of its surface by its size; input, which closes the saver through the
// saver window in saver mode and never in preview mode; and, through the host's own
// RunPreview and RunSaver, a saver window destroyed while the settings box of its creation is up.
#include "host/host_state.h"
#include "host/saver_host.h"
#include "host/saver_window_host.h"
#include "renderer/frame_region.h"
#include "renderer/local_time.h"
#include "renderer/part_lists.h"
#include "renderer/renderer_state.h"
#include "renderer/stopwatch.h"
#include "renderer/texture_images.h"
#include "settings/settings_record.h"
#include "settings/settings_store.h"
#include "shell/render_window.h"
#include "support/settings_registry.h"

#include <windows.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr const char* TestSaverClassName = "Kv27ShellTestSaver";
constexpr int SaverWidth = 640;
constexpr int SaverHeight = 480;
constexpr UINT_PTR FrameTimer = 101;
constexpr UINT_PTR StopwatchTimer = 102;

HINSTANCE Instance()
{
    return GetModuleHandleA(nullptr);
}

// What the windows of one test did, in order, and what the GL context looked like when the
// saver window's destruction had run. Reset by CreateSaver.
struct ShellEventsRecord {
    std::vector<std::string> events;
    bool quitPosted;
    WPARAM quitCode;
    bool contextCurrentAfterSaverDestroy;
    bool texturesGoneAfterSaverDestroy;
    bool listsGoneAfterSaverDestroy;
    GLenum glErrorAfterSaverDestroy;
    bool contextCurrentAtRenderDestroy;
    std::vector<GLuint> textureNames;  // what SetupScene made, taken when the saver was created
    std::vector<GLuint> listNames;     // the part lists it recorded, taken then too
};
ShellEventsRecord ShellEvents{};

void Record(const char* event)
{
    ShellEvents.events.push_back(event);
}

void ObserveAfterSaverDestroy()
{
    ShellEvents.contextCurrentAfterSaverDestroy = wglGetCurrentContext() != nullptr;
    bool gone = true;
    if (ShellEvents.contextCurrentAfterSaverDestroy)
        for (GLuint name : ShellEvents.textureNames)
            gone = gone && glIsTexture(name) == GL_FALSE;
    ShellEvents.texturesGoneAfterSaverDestroy = gone;
    gone = true;
    if (ShellEvents.contextCurrentAfterSaverDestroy)
        for (GLuint name : ShellEvents.listNames)
            gone = gone && glIsList(name) == GL_FALSE;
    ShellEvents.listsGoneAfterSaverDestroy = gone;
    ShellEvents.glErrorAfterSaverDestroy = ShellEvents.contextCurrentAfterSaverDestroy ? glGetError() : GL_NO_ERROR;
}

// The host's part around SaverWindowProc: the cursor position is remembered before the
// program sees WM_CREATE.
LRESULT CALLBACK TestSaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        GetCursorPos(&SaverHost.cursor);
        break;
    case WM_CLOSE:
        Record("saver WM_CLOSE");
        break;
    case WM_DESTROY:
        Record("saver WM_DESTROY");
        break;
    }
    const LRESULT result = SaverWindowProc(window, message, wParam, lParam);
    if (message == WM_DESTROY)
        ObserveAfterSaverDestroy();
    return result;
}

// Put in front of RenderWindowProc once the render window exists, to see its close and
// destroy messages.
LRESULT CALLBACK RecordingRenderWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CLOSE:
        Record("render WM_CLOSE");
        break;
    case WM_DESTROY:
        Record("render WM_DESTROY");
        ShellEvents.contextCurrentAtRenderDestroy = wglGetCurrentContext() != nullptr;
        break;
    }
    return RenderWindowProc(window, message, wParam, lParam);
}

// Dispatches this thread's messages for up to `milliseconds`, or until `window` is gone
// when one is given. A quit message is noted and the loop goes on.
void PumpMessages(DWORD milliseconds, HWND untilGone = nullptr)
{
    const ULONGLONG end = GetTickCount64() + milliseconds;
    for (;;) {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                ShellEvents.quitPosted = true;
                ShellEvents.quitCode = message.wParam;
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        if (untilGone && !IsWindow(untilGone))
            return;
        const ULONGLONG now = GetTickCount64();
        if (now >= end)
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    }
}

// --- Message boxes nobody expects here (a missing key, a failed registration): dismissed
// from a thread timer inside their modal loop, and remembered so that the test fails.

// Lives from SetUp to TearDown.
struct StrayBoxRecord {
    UINT_PTR timer;
    std::vector<std::string> captions;
};
StrayBoxRecord StrayBoxes{};

BOOL CALLBACK DismissBox(HWND window, LPARAM)
{
    char className[16] = "";
    GetClassNameA(window, className, sizeof(className));
    if (IsWindowVisible(window) && std::strcmp(className, "#32770") == 0) {
        char caption[128] = "";
        GetWindowTextA(window, caption, sizeof(caption));
        StrayBoxes.captions.push_back(caption);
        EndDialog(window, IDOK);
    }
    return TRUE;
}

void CALLBACK DismissBoxes(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), DismissBox, 0);
}

// --- A saver window destroyed from inside the settings box of its creation, as a preview's is
// when its pane goes: a thread timer destroys the doomed window once the box shows, and a CBT
// hook notes every box as it ends, even one that ends as soon as it is made.

// Lives for one run of the host in SaverWindowGoneDuringTheSettingsBoxEndsQuietly.
struct GoneDuringBoxRecord {
    HWND doomed;  // the pane; null: the saver window itself
    UINT_PTR timer;
    ULONGLONG deadline;  // after it every box is dismissed as a stray
    HHOOK hook;
    std::vector<std::string> boxes;  // the captions of the boxes that ended, in order
};
GoneDuringBoxRecord GoneDuringBox{};

LRESULT CALLBACK NoteEndingBox(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_DESTROYWND) {
        HWND window = reinterpret_cast<HWND>(wParam);
        char className[16] = "";
        GetClassNameA(window, className, sizeof(className));
        if (std::strcmp(className, "#32770") == 0) {
            char caption[128] = "";
            GetWindowTextA(window, caption, sizeof(caption));
            GoneDuringBox.boxes.push_back(caption);
        }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void CALLBACK DestroyUnderTheBox(HWND, UINT, UINT_PTR, DWORD)
{
    if (GetTickCount64() > GoneDuringBox.deadline) {
        DismissBoxes(nullptr, 0, 0, 0);
        return;
    }
    HWND box = FindWindowA("#32770", "Debug-Meldung");
    if (!box || !IsWindowVisible(box))
        return;
    KillTimer(nullptr, GoneDuringBox.timer);
    DestroyWindow(GoneDuringBox.doomed ? GoneDuringBox.doomed : FindWindowA("WindowsScreenSaverClass", nullptr));
}

// --- The fixture: one saver window at a time, made as the host makes it.

class SaverShell : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = TestSaverWindowProc;
        windowClass.hInstance = Instance();
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        windowClass.lpszClassName = TestSaverClassName;
        RegisterClassA(&windowClass);
    }

    static void TearDownTestSuite() { UnregisterClassA(TestSaverClassName, Instance()); }

    void SetUp() override
    {
        savedKey_ = SaveSettingsKey();
        StrayBoxes = {};
        StrayBoxes.timer = SetTimer(nullptr, 0, 100, DismissBoxes);
    }

    void TearDown() override
    {
        DestroySaver();
        KillTimer(nullptr, StrayBoxes.timer);
        EXPECT_TRUE(StrayBoxes.captions.empty()) << "a message box showed: " << StrayBoxes.captions[0];
        RestoreSettingsKey(savedKey_);
        ResetRendererState();
        SaverHost = {};
    }

    // A saver window with the settings key holding only Stopuhr; preview as the host sets it.
    // Leaves saver_ and render_ set (render_ null when there is no render window).
    void CreateSaver(int32_t stopuhr, bool preview = false) { CreateSaverWith({Dword("Stopuhr", stopuhr)}, preview); }

    // The same with the settings key holding exactly these values, of the given size.
    void CreateSaverWith(const std::vector<StoredValue>& values, bool preview = false, int width = SaverWidth,
                         int height = SaverHeight)
    {
        DestroySaver();
        ASSERT_TRUE(WriteSettingsKey(values));
        ResetRendererState();
        SaverHost = {};
        SaverHost.preview = preview;
        ShellEvents = {};
        beforeCreation_ = GetTickCount64();
        saver_ = CreateWindowExA(0, TestSaverClassName, "Screen Saver", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                 Instance(), nullptr);
        ASSERT_NE(saver_, nullptr);
        // Shown without activation: Wine takes an active window for one a window manager
        // looks after, and waits two seconds for one when it goes.
        ShowWindow(saver_, SW_SHOWNOACTIVATE);
        render_ = FindWindowExA(saver_, nullptr, RenderWindowClassName, nullptr);
        ASSERT_NE(render_, nullptr);
        for (const TextureSlot& slot : TextureSlots)
            if (slot.textureName != 0)
                ShellEvents.textureNames.push_back(slot.textureName);
        for (const PartListSlot& slot : PartLists)
            if (slot.listName != 0)
                ShellEvents.listNames.push_back(slot.listName);
        SetWindowLongPtrA(render_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordingRenderWindowProc));
    }

    // What the platform does when the host lets the saver window close.
    void DestroySaver()
    {
        if (saver_ && IsWindow(saver_))
            DestroyWindow(saver_);
        PumpMessages(0);
        saver_ = nullptr;
        render_ = nullptr;
        // The class belongs to one saver run per process; the next window here registers it anew.
        UnregisterClassA(RenderWindowClassName, Instance());
    }

    HWND saver_ = nullptr;
    HWND render_ = nullptr;
    ULONGLONG beforeCreation_ = 0;
    SavedSettingsKey savedKey_{};
};

TEST_F(SaverShell, RenderWindowCoversTheSaverWindow)
{
    for (int32_t stopuhr : {0, 7}) {
        SCOPED_TRACE(stopuhr);
        CreateSaver(stopuhr);
        ASSERT_NE(render_, nullptr);

        char title[32] = "";
        GetWindowTextA(render_, title, sizeof(title));
        EXPECT_STREQ(title, "DurUru");
        EXPECT_EQ(GetParent(render_), saver_);
        EXPECT_EQ(static_cast<DWORD>(GetWindowLongPtrA(render_, GWL_STYLE)),
                  static_cast<DWORD>(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN));
        EXPECT_EQ(GetWindowLongPtrA(render_, GWL_EXSTYLE), 0);
        EXPECT_EQ(static_cast<UINT>(GetClassLongPtrA(render_, GCL_STYLE)),
                  static_cast<UINT>(CS_OWNDC | CS_HREDRAW | CS_VREDRAW));
        EXPECT_EQ(GetClassLongPtrA(render_, GCLP_HBRBACKGROUND), 0) << "nothing is painted under the frame";
        EXPECT_EQ(GetClassLongPtrA(render_, GCLP_HCURSOR), 0);

        RECT saverArea{};
        RECT renderArea{};
        GetClientRect(saver_, &saverArea);
        GetWindowRect(render_, &renderArea);
        MapWindowPoints(HWND_DESKTOP, saver_, reinterpret_cast<POINT*>(&renderArea), 2);
        EXPECT_EQ(renderArea.left, 0);
        EXPECT_EQ(renderArea.top, 0);
        EXPECT_EQ(renderArea.right, saverArea.right);
        EXPECT_EQ(renderArea.bottom, saverArea.bottom);

        // The context is current from creation on, on the render window's own device context
        // (under Wine on the saver window's: see the HACK in shell/render_window.cpp).
        EXPECT_NE(wglGetCurrentContext(), nullptr);
        const HWND drawWindow = WindowFromDC(wglGetCurrentDC());
        EXPECT_TRUE(drawWindow == render_ || drawWindow == saver_);

        // Killing a timer that does not run fails: timer 102 runs only with Stopuhr on.
        EXPECT_TRUE(KillTimer(render_, FrameTimer));
        EXPECT_EQ(KillTimer(render_, StopwatchTimer) != FALSE, stopuhr != 0);
        DestroySaver();
    }
}

// The render window's surface by the size it is made in, on this software renderer: four
// samples a pixel (GL_MULTISAMPLE on) up to the preview's class of size, one above it; the
// partial clear on both.
TEST_F(SaverShell, RenderWindowMultisamplesUpToThePreviewsSize)
{
    const struct SizeCase {
        const char* name;
        int width, height;
        bool preview;
        int samples;
    } cases[] = {
        {"the preview pane", 152, 112, true, 4},
        {"the largest window sampled", 320, 240, true, 4},
        {"a pixel wider", 321, 240, false, 0},
        {"full screen", 1280, 1024, false, 0},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        CreateSaverWith({Dword("Stopuhr", 0)}, c.preview, c.width, c.height);
        ASSERT_NE(wglGetCurrentContext(), nullptr);
        GLint samples = -1;
        glGetIntegerv(GL_SAMPLES_ARB, &samples);
        EXPECT_EQ(samples, c.samples);
        if (c.samples > 0) {
            EXPECT_TRUE(glIsEnabled(GL_MULTISAMPLE_ARB));
        }
        EXPECT_TRUE(FrameRegion.keepsPixels);
        DestroySaver();
    }
}

TEST_F(SaverShell, StopwatchStaysAtZeroWithStopuhrOff)
{
    CreateSaver(0);
    PumpMessages(1200);
    EXPECT_EQ(StopwatchState.tickCount, 0);
    EXPECT_EQ(StopwatchState.minuteCount, 0);
}

TEST_F(SaverShell, StopwatchFollowsMeasuredTimeWithStopuhrOn)
{
    CreateSaver(7);
    PumpMessages(1200);
    const ULONGLONG afterPumping = GetTickCount64();
    // About six ticks of 200 ms; never more than the time since the saver was created holds.
    EXPECT_GE(StopwatchState.tickCount, 3);
    EXPECT_LE(StopwatchState.tickCount, static_cast<int32_t>((afterPumping - beforeCreation_) / 200));

    // A flood of timer messages adds only what the clock says is due, not one tick each.
    for (int i = 0; i < 50; ++i)
        PostMessageA(render_, WM_TIMER, StopwatchTimer, 0);
    PumpMessages(0);
    const ULONGLONG afterFlood = GetTickCount64();
    EXPECT_LE(StopwatchState.tickCount, static_cast<int32_t>((afterFlood - beforeCreation_) / 200));
    EXPECT_EQ(StopwatchState.minuteCount, 0);
}

struct TimerCase {
    WPARAM id;
    bool repaints;  // refreshes the time and invalidates the render window
};

TEST_F(SaverShell, TimerMessages)
{
    CreateSaver(7);
    const TimerCase cases[] = {{FrameTimer, true}, {103, false}, {0, false}, {100, false}, {0xffff, false}};
    for (const TimerCase& c : cases) {
        SCOPED_TRACE(c.id);
        ValidateRect(render_, nullptr);
        LocalTimeRecord = {};
        const StopwatchCounters before = StopwatchState;

        EXPECT_EQ(SendMessageA(render_, WM_TIMER, c.id, 0), 0);

        EXPECT_EQ(GetUpdateRect(render_, nullptr, FALSE) != FALSE, c.repaints);
        EXPECT_EQ(LocalTimeRecord.year != 0, c.repaints);
        EXPECT_EQ(StopwatchState.tickCount, before.tickCount);
        EXPECT_EQ(StopwatchState.minuteCount, before.minuteCount);
    }
}

TEST_F(SaverShell, SizeMessagesReachSetupScene)
{
    CreateSaver(0);
    GLint viewport[4] = {};
    // The first size message comes inside the render window's creation.
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], SaverWidth);
    EXPECT_EQ(viewport[3], SaverHeight);

    const int sizes[][2] = {{800, 600}, {1, 1}, {1280, 16}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);
        EXPECT_EQ(SendMessageA(render_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(size[0], size[1])), 0);
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[0], 0);
        EXPECT_EQ(viewport[1], 0);
        EXPECT_EQ(viewport[2], size[0]);
        EXPECT_EQ(viewport[3], size[1]);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

int CountLive(GLboolean(APIENTRY* isAlive)(GLuint))
{
    int count = 0;
    for (GLuint name = 1; name <= 256; ++name)
        count += isAlive(name) == GL_TRUE;
    return count;
}

// A monitor added, removed or resized: the render window keeps covering the saver window,
// reads the desk again and draws on, with no new textures or lists per change.
TEST_F(SaverShell, RenderWindowFollowsTheSaverWindowAndTheDesk)
{
    CreateSaver(0);
    const int textures = CountLive(glIsTexture);
    const int lists = CountLive(glIsList);
    const int sizes[][2] = {{800, 600}, {1280, 1024}, {300, 200}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);
        SetWindowPos(saver_, nullptr, 0, 0, size[0], size[1], SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageA(saver_, WM_DISPLAYCHANGE, 24, MAKELPARAM(size[0], size[1]));
        RECT area{};
        GetClientRect(render_, &area);
        EXPECT_EQ(area.right, size[0]);
        EXPECT_EQ(area.bottom, size[1]);
        UpdateWindow(render_);
        PumpMessages(100);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(CountLive(glIsTexture), textures);
        EXPECT_EQ(CountLive(glIsList), lists);
        EXPECT_TRUE(IsWindow(saver_)) << "a display change does not end the saver";
    }
}

TEST_F(SaverShell, SaverWindowGoesBeforeTheRenderWindowAndTheContextLast)
{
    // Twice: the second saver finds nothing left over from the first.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        CreateSaver(7);
        if (ShellEvents.textureNames.empty() || ShellEvents.listNames.empty())
            std::printf("SetupScene made no textures or lists; only the context is checked\n");
        HWND render = render_;
        DestroyWindow(saver_);
        PumpMessages(0);

        const std::vector<std::string> expected = {"saver WM_DESTROY", "render WM_DESTROY"};
        EXPECT_EQ(ShellEvents.events, expected);
        EXPECT_TRUE(ShellEvents.contextCurrentAfterSaverDestroy) << "textures must go while the context is current";
        EXPECT_TRUE(ShellEvents.texturesGoneAfterSaverDestroy);
        EXPECT_TRUE(ShellEvents.listsGoneAfterSaverDestroy) << "the part lists go with the textures";
        EXPECT_EQ(ShellEvents.glErrorAfterSaverDestroy, static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_TRUE(ShellEvents.contextCurrentAtRenderDestroy);
        for (const TextureSlot& slot : TextureSlots)
            EXPECT_EQ(slot.textureName, 0u);
        for (const PartListSlot& slot : PartLists)
            EXPECT_EQ(slot.listName, 0u);

        EXPECT_FALSE(IsWindow(render));
        EXPECT_EQ(wglGetCurrentContext(), nullptr) << "the render window unbinds and deletes its context";
        EXPECT_TRUE(ShellEvents.quitPosted);
        EXPECT_EQ(ShellEvents.quitCode, 0u);
        DestroySaver();
    }
}

struct InputCase {
    const char* name;
    UINT message;
    WPARAM wParam;
    bool closesSaver;  // in saver mode; in preview mode nothing closes
};

const InputCase InputCases[] = {
    {"key down", WM_KEYDOWN, 'A', true},
    {"system key down", WM_SYSKEYDOWN, 'A', true},
    {"left button", WM_LBUTTONDOWN, MK_LBUTTON, true},
    {"right button", WM_RBUTTONDOWN, MK_RBUTTON, true},
    {"middle button", WM_MBUTTONDOWN, MK_MBUTTON, true},
    {"deactivation", WM_ACTIVATEAPP, FALSE, true},
    {"key up", WM_KEYUP, 'A', false},
    {"character", WM_CHAR, 'a', false},
    {"left button up", WM_LBUTTONUP, 0, false},
    {"activation", WM_ACTIVATEAPP, TRUE, false},
    // Wine sends one of these just after the saver shows, at the unchanged position.
    {"mouse move where the cursor was", WM_MOUSEMOVE, 0, false},
};

TEST_F(SaverShell, InputClosesTheSaverThroughTheSaverWindow)
{
    const std::vector<std::string> closing = {"render WM_CLOSE", "saver WM_CLOSE", "saver WM_DESTROY",
                                              "render WM_DESTROY"};
    for (const InputCase& c : InputCases) {
        if (!c.closesSaver)
            continue;
        SCOPED_TRACE(c.name);
        CreateSaver(0);
        HWND saver = saver_;
        SendMessageA(render_, c.message, c.wParam, 0);
        PumpMessages(2000, saver);
        EXPECT_FALSE(IsWindow(saver));
        EXPECT_EQ(ShellEvents.events, closing);
        DestroySaver();
    }
}

TEST_F(SaverShell, OtherInputLeavesTheSaverRunning)
{
    CreateSaver(0);
    for (const InputCase& c : InputCases) {
        if (c.closesSaver)
            continue;
        SCOPED_TRACE(c.name);
        SendMessageA(render_, c.message, c.wParam, 0);
        PumpMessages(100);
        EXPECT_TRUE(IsWindow(saver_));
        EXPECT_TRUE(ShellEvents.events.empty());
    }
    // The host hides the cursor over the render window.
    EXPECT_EQ(SendMessageA(render_, WM_SETCURSOR, reinterpret_cast<WPARAM>(render_),
                           MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              TRUE);
}

TEST_F(SaverShell, NoInputClosesThePreview)
{
    CreateSaver(0, true);
    for (const InputCase& c : InputCases) {
        SCOPED_TRACE(c.name);
        SendMessageA(render_, c.message, c.wParam, 0);
        PumpMessages(100);
        EXPECT_TRUE(IsWindow(saver_));
        EXPECT_TRUE(ShellEvents.events.empty());
    }
}

TEST_F(SaverShell, SaverWindowGoneDuringTheSettingsBoxEndsQuietly)
{
    KillTimer(nullptr, StrayBoxes.timer);  // the boxes here are watched by the test itself
    for (bool preview : {true, false}) {
        SCOPED_TRACE(preview ? "preview, its pane destroyed" : "saver, its window destroyed");
        RegDeleteKeyA(HKEY_CURRENT_USER, SettingsKeyPath);
        HWND pane = preview ? CreateWindowExA(0, "STATIC", "Pane", WS_POPUP, 0, 0, 320, 240, nullptr, nullptr,
                                              Instance(), nullptr)
                            : nullptr;
        GoneDuringBox = {};
        GoneDuringBox.doomed = pane;
        GoneDuringBox.deadline = GetTickCount64() + 5000;
        GoneDuringBox.hook = SetWindowsHookExA(WH_CBT, NoteEndingBox, nullptr, GetCurrentThreadId());
        GoneDuringBox.timer = SetTimer(nullptr, 0, 50, DestroyUnderTheBox);

        const int result = preview ? RunPreview(Instance(), pane) : RunSaver(Instance());

        UnhookWindowsHookEx(GoneDuringBox.hook);
        KillTimer(nullptr, GoneDuringBox.timer);
        PumpMessages(0);  // the quit message of the window's end
        UnregisterClassA("WindowsScreenSaverClass", Instance());
        if (!preview)
            ShowCursor(TRUE);
        EXPECT_EQ(result, 0) << "a window gone is an ordinary end";
        EXPECT_EQ(GoneDuringBox.boxes, std::vector<std::string>{"Debug-Meldung"}) << "no box after the settings box";
        EXPECT_TRUE(ShellEvents.quitPosted);
        EXPECT_TRUE(StrayBoxes.captions.empty()) << "the settings box never showed";
        EXPECT_FALSE(pane && IsWindow(pane));
        ShellEvents = {};
    }
}

// ---- Frames only when they can be seen and show something new ----------------------------

// A power-setting broadcast as the system sends it: the setting's GUID and its data.
struct PowerSettingMessage {
    GUID setting;
    DWORD length;
    DWORD value;
};

constexpr GUID ConsoleDisplayStateGuid = {0x6fe69556, 0x704a, 0x47a0, {0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47}};
constexpr GUID PowerSourceGuid = {0x5d3e9a59, 0xe9d5, 0x4b00, {0xa6, 0xbd, 0xff, 0x34, 0xff, 0x51, 0x65, 0x48}};

LRESULT SendPowerSetting(HWND saver, const GUID& setting, DWORD length, DWORD value)
{
    // POWERBROADCAST_SETTING: the GUID, the data's length, then the data.
    alignas(POWERBROADCAST_SETTING) BYTE message[sizeof(POWERBROADCAST_SETTING) + sizeof(DWORD)] = {};
    auto* broadcast = reinterpret_cast<POWERBROADCAST_SETTING*>(message);
    broadcast->PowerSetting = setting;
    broadcast->DataLength = length;
    std::memcpy(broadcast->Data, &value, sizeof value);
    return SendMessageA(saver, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, reinterpret_cast<LPARAM>(message));
}

// Frames drawn while the messages are pumped for that long.
uint64_t FramesWithin(DWORD milliseconds)
{
    const uint64_t before = RenderFrameCount();
    PumpMessages(milliseconds);
    return RenderFrameCount() - before;
}

TEST_F(SaverShell, DisplayOffStopsTheFramesAndOnOrDimmedResumesThem)
{
    CreateSaver(7);
    EXPECT_GT(FramesWithin(400), 3u) << "a turning watch draws every frame";

    struct DisplayCase {
        const char* name;
        const GUID* setting;
        DWORD length;
        DWORD value;
        bool drawsAfter;
    };
    const DisplayCase cases[] = {
        {"off", &ConsoleDisplayStateGuid, 4, 0, false},
        {"another setting, while off", &PowerSourceGuid, 4, 1, false},
        {"too short to hold a state, while off", &ConsoleDisplayStateGuid, 0, 1, false},
        {"on", &ConsoleDisplayStateGuid, 4, 1, true},
        {"off again", &ConsoleDisplayStateGuid, 4, 0, false},
        {"dimmed", &ConsoleDisplayStateGuid, 4, 2, true},
        {"another setting, while on", &PowerSourceGuid, 4, 0, true},
        {"too short, while on", &ConsoleDisplayStateGuid, 0, 0, true},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SendPowerSetting(saver_, *c.setting, c.length, c.value), TRUE);
        PumpMessages(100);  // a frame already asked for may still come
        if (c.drawsAfter) {
            EXPECT_GT(FramesWithin(400), 3u);
        } else {
            EXPECT_EQ(FramesWithin(400), 0u);
            // Nothing is drawn even for a repaint the system asks for, and no timer runs.
            const uint64_t before = RenderFrameCount();
            InvalidateRect(render_, nullptr, FALSE);
            UpdateWindow(render_);
            EXPECT_EQ(RenderFrameCount(), before);
            EXPECT_FALSE(KillTimer(render_, FrameTimer));
            EXPECT_FALSE(KillTimer(render_, StopwatchTimer));
        }
        EXPECT_TRUE(IsWindow(saver_)) << "a display notification does not end the saver";
        EXPECT_TRUE(ShellEvents.events.empty());
    }
}

TEST_F(SaverShell, StopwatchCatchesUpWhenTheDisplayComesBack)
{
    CreateSaver(7);
    SendPowerSetting(saver_, ConsoleDisplayStateGuid, 4, 0);
    const int32_t ticksWhenOff = StopwatchState.tickCount;
    PumpMessages(1000);
    EXPECT_EQ(StopwatchState.tickCount, ticksWhenOff) << "no stopwatch timer while the display is off";
    SendPowerSetting(saver_, ConsoleDisplayStateGuid, 4, 1);
    EXPECT_GE(StopwatchState.tickCount, ticksWhenOff + 4) << "measured time went on";
}

TEST_F(SaverShell, OtherPowerBroadcastsStillCloseTheSaver)
{
    CreateSaver(0);
    HWND saver = saver_;
    SendMessageA(saver_, WM_POWERBROADCAST, PBT_APMSUSPEND, 0);
    PumpMessages(2000, saver);
    EXPECT_FALSE(IsWindow(saver));
}

// The render window's surface keeps its pixels here (a twin of the picked format whose swap
// copies), so its timer's frames clear only where the watch was and is; after anything that
// may lose the buffer's pixels, the next two frames clear whole.
TEST_F(SaverShell, FramesClearWholeAfterWhatMayLoseThePixels)
{
    CreateSaver(0);
    PumpMessages(300);
    ASSERT_TRUE(FrameRegion.keepsPixels);
    const auto timerFrame = [&] {
        SendMessageA(render_, WM_TIMER, FrameTimer, 0);
        UpdateWindow(render_);
        return FrameRegion.changedWhole;
    };
    struct LossCase {
        const char* name;
        std::function<void()> happen;
    };
    const LossCase cases[] = {
        {"a paint the system asks for",
         [&] {
             InvalidateRect(render_, nullptr, FALSE);
             UpdateWindow(render_);
             EXPECT_TRUE(FrameRegion.changedWhole);
         }},
        {"a part of the window uncovered, painted with the timer's frame",
         [&] {
             RECT part = {10, 10, 50, 50};
             InvalidateRect(render_, &part, FALSE);
         }},
        {"the monitors changed",
         [&] { SendMessageA(render_, WM_DISPLAYCHANGE, 32, MAKELPARAM(SaverWidth, SaverHeight)); }},
        {"a new size", [&] { SendMessageA(render_, WM_SIZE, SIZE_RESTORED, MAKELPARAM(SaverWidth, SaverHeight)); }},
        {"the display off and on again",
         [&] {
             SendPowerSetting(saver_, ConsoleDisplayStateGuid, 4, 0);
             SendPowerSetting(saver_, ConsoleDisplayStateGuid, 4, 1);
         }},
    };
    for (const LossCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(timerFrame()) << "a frame of the timer, all settled";
        const uint64_t before = RenderFrameCount();
        c.happen();
        if (RenderFrameCount() == before) {
            EXPECT_TRUE(timerFrame());
        }
        EXPECT_TRUE(timerFrame());
        EXPECT_FALSE(timerFrame());
    }
}

struct StillCase {
    const char* name;
    int32_t rotation;
    int32_t translation;
    int32_t stopuhr;
    uint64_t fewest;  // frames in 2.2 s: a new second about twice, a stopwatch tick about 11 times
    uint64_t most;
};

TEST_F(SaverShell, StillWatchDrawsOnlyWhenAHandMoves)
{
    const StillCase cases[] = {
        {"still", 0, 0, 0, 1, 4},
        {"still with the stopwatch", 0, 0, 1, 7, 15},
        {"turning", 1, 0, 0, 40, 1000},
        {"drifting", 0, 1, 0, 40, 1000},
    };
    for (const StillCase& c : cases) {
        SCOPED_TRACE(c.name);
        CreateSaverWith(
            {Dword("Stopuhr", c.stopuhr), Dword("Rotation", c.rotation), Dword("Translation", c.translation)});
        PumpMessages(300);  // past the first frames
        const uint64_t frames = FramesWithin(2200);
        EXPECT_GE(frames, c.fewest);
        EXPECT_LE(frames, c.most);
        // A repaint the system asks for (an uncovered window) always draws.
        const uint64_t before = RenderFrameCount();
        InvalidateRect(render_, nullptr, FALSE);
        UpdateWindow(render_);
        EXPECT_EQ(RenderFrameCount(), before + 1);
        DestroySaver();
    }
}

// Another program's posted WM_PAINT comes with nothing invalid: it used to draw a whole frame
// each, thousands of them before the input behind them was read.
TEST_F(SaverShell, PostedPaintsDrawNoFrames)
{
    CreateSaverWith({Dword("Stopuhr", 0), Dword("Rotation", 0), Dword("Translation", 0)});
    PumpMessages(300);  // past the first frames
    constexpr int Posted = 500;
    const uint64_t before = RenderFrameCount();
    for (int i = 0; i < Posted; ++i)
        PostMessageA(render_, WM_PAINT, 0, 0);
    PumpMessages(300);
    const uint64_t after = RenderFrameCount();
    EXPECT_LE(after - before, 2u) << "a still watch draws only on a new second";
    // A paint the system asks for still draws.
    InvalidateRect(render_, nullptr, FALSE);
    UpdateWindow(render_);
    EXPECT_EQ(RenderFrameCount(), after + 1);
}

}  // namespace
