// The hack follows a change of the system's time zone while it runs. In a mount namespace of
// this test's own, /etc/localtime is a private file that the test rewrites with another
// zone's bytes; at one frozen instant the running watch then shows what a watch started
// afresh in that zone shows. Needs root (unshare, mount); elsewhere it skips with exit 77.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "support/hack_process.h"
#include "support/x_test_window.h"

namespace {

constexpr const char* FakeTimeLibrary = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1";
constexpr const char* ZoneFile = "/etc/localtime";
constexpr const char* ZoneData = "/usr/share/zoneinfo/";
constexpr double FrameLimit = 10;  // seconds for a frame, with room to spare
constexpr int Size = 320;

// 2024-05-22 12:08:37 UTC: 17:53:37 in Kathmandu, 02:08:37 on the 23rd on Kiritimati.
constexpr const char* Instant = "1716379717";

struct ZoneCase {
    const char* what;
    const char* zone;  // under /usr/share/zoneinfo
};

const ZoneCase Zones[] = {
    {"UTC", "Etc/UTC"},
    {"+05:45", "Asia/Kathmandu"},
    {"+14:00, the next day", "Pacific/Kiritimati"},
};

std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

[[noreturn]] void Skip(const std::string& why)
{
    std::fprintf(stderr, "zone_test: skipped: %s\n", why.c_str());
    std::exit(77);
}

class ZoneChange : public XDisplayTest {
protected:
    // Before the display opens: nothing of the namespace must reach the rest of the machine.
    static void SetUpTestSuite()
    {
        for (const ZoneCase& c : Zones) {
            zoneBytes[&c - Zones] = ReadFile(std::string(ZoneData) + c.zone);
            if (zoneBytes[&c - Zones].empty())
                Skip(std::string("no zone data for ") + c.zone + " (package tzdata)");
        }
        if (access(ZoneFile, F_OK) != 0)
            Skip(std::string(ZoneFile) + " does not exist");
        if (unshare(CLONE_NEWNS) != 0)
            Skip(std::string("no mount namespace of our own (unshare: ") + std::strerror(errno) +
                 "); run as root where mounts are allowed");
        if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            Skip(std::string("cannot make the mounts private: ") + std::strerror(errno));
        char name[] = "/tmp/kv27-zone.XXXXXX";
        const int file = mkstemp(name);
        if (file < 0)
            Skip("no temporary file");
        close(file);
        privateZone = name;
        // /etc/localtime is a symlink: the mount lands on the zone file it points to, and the
        // zone is then changed by writing into the file, never by copying a zone file onto it.
        if (mount(name, ZoneFile, nullptr, MS_BIND, nullptr) != 0)
            Skip(std::string("cannot bind-mount over ") + ZoneFile + ": " + std::strerror(errno));
        unsetenv("TZ");  // TZ would take the place of the file
        XDisplayTest::SetUpTestSuite();
    }

    static void TearDownTestSuite()
    {
        XDisplayTest::TearDownTestSuite();
        umount(ZoneFile);
        std::remove(privateZone.c_str());
    }

    void TearDown() override
    {
        EndHack(&running);
        EndHack(&fresh);
        for (Window w : {runningWindow, freshWindow})
            if (w)
                XDestroyWindow(display, w);
        XSync(display, False);
    }

    // The zone's bytes into /etc/localtime in place, with a modification time of each write's
    // own: the C library reads the file again when its inode or modification time changed.
    static void WriteZone(size_t index)
    {
        const int file = open(ZoneFile, O_WRONLY | O_TRUNC);
        ASSERT_GE(file, 0) << std::strerror(errno);
        const std::string& bytes = zoneBytes[index];
        ASSERT_EQ(write(file, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        const timespec times[2] = {{static_cast<time_t>(1000000 + 100 * ++writes), 0},
                                   {static_cast<time_t>(1000000 + 100 * writes), 0}};
        ASSERT_EQ(futimens(file, times), 0);
        close(file);
    }

    // libfaketime reads FAKETIME again every 10 s by default, through mktime, which reads
    // the zone again too: that would hide a hack that never does.
    static HackProcess StartWatch(Window window)
    {
        return StartHack({"--window-id", HexWindowId(window), "--no-rotate"},
                         {std::string("LD_PRELOAD=") + FakeTimeLibrary, "FAKETIME_FMT=%s",
                          std::string("FAKETIME=") + Instant, "FAKETIME_DONT_FAKE_MONOTONIC=1",
                          "FAKETIME_CACHE_DURATION=86400"});
    }

    static std::string zoneBytes[std::size(Zones)];
    static std::string privateZone;
    static int writes;
    HackProcess running{}, fresh{};
    Window runningWindow = 0, freshWindow = 0;
};

std::string ZoneChange::zoneBytes[std::size(Zones)];
std::string ZoneChange::privateZone;
int ZoneChange::writes = 0;

// The same frame: two starts at one instant in one zone draw the same pixels, while another
// hour or day moves a hand or the date by a hundred pixels and more.
bool SamePicture(const Picture& a, const Picture& b)
{
    return CountPixelsOff(a, b, 40) <= 8;
}

TEST_F(ZoneChange, RunningWatchShowsWhatAFreshStartInTheNewZoneShows)
{
    ASSERT_EQ(access(FakeTimeLibrary, R_OK), 0) << "libfaketime is missing";
    runningWindow = MakeGlWindow(display, 0, 0, Size, Size);
    freshWindow = MakeGlWindow(display, Size + 20, 0, Size, Size);
    ASSERT_NE(runningWindow, 0u);
    ASSERT_NE(freshWindow, 0u);
    WriteZone(0);
    running = StartWatch(runningWindow);
    ASSERT_GT(FindSilhouette(WaitForSteadyFrame(display, runningWindow, Size, Size, FrameLimit)).pixels, 0);
    Picture previous{};
    for (const ZoneCase& c : Zones) {
        SCOPED_TRACE(c.what);
        WriteZone(static_cast<size_t>(&c - Zones));
        fresh = StartWatch(freshWindow);
        const Picture expected = WaitForSteadyFrame(display, freshWindow, Size, Size, FrameLimit);
        EndHack(&fresh);
        XClearWindow(display, freshWindow);
        ASSERT_GT(FindSilhouette(expected).pixels, Size * Size / 10) << "no watch from the fresh start";
        if (!previous.rgba.empty()) {
            EXPECT_FALSE(SamePicture(previous, expected)) << "the zones show the same time";
        }
        Picture shown = GrabPicture(display, runningWindow, 0, 0, Size, Size);
        for (double waited = 0; !SamePicture(shown, expected) && waited < FrameLimit; waited += 0.1) {
            usleep(100000);
            shown = GrabPicture(display, runningWindow, 0, 0, Size, Size);
        }
        if (!SamePicture(shown, expected)) {
            const std::string step = std::to_string(&c - Zones);
            SaveSnapshot(shown, "zone_running_" + step);
            SaveSnapshot(expected, "zone_fresh_" + step);
        }
        EXPECT_TRUE(SamePicture(shown, expected)) << "the running watch shows another time than a fresh start";
        previous = expected;
    }
    kill(running.pid, SIGTERM);
    int exitCode = -1;
    ASSERT_TRUE(WaitHackExit(&running, 5, &exitCode));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(EndHack(&running), "");
}

}  // namespace
