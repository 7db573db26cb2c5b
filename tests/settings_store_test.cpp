// The settings store against the real registry of the Wine prefix: what LoadSettings makes of
// what is stored (no key and its box, an empty key, some values, odd sizes and types, values
// outside the dialog's ranges), the byte rules of ReadSetting, and what the dialog's
// OpenSettingsKey, SaveSettings and DeleteSettings leave in the registry.
// Every test puts HKCU\Software\Mirowald back as it found it.
#include "settings/settings_record.h"
#include "settings/settings_store.h"
#include "support/settings_registry.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace {

// Drives the settings store through a live registry key and checks both the in-memory record and
// what the key holds afterwards. The fixture sets the user's key aside, so a test starts with no
// key and SaverSettings at its defaults. Table-driven tests write a key and read it through
// LoadSettings or ReadSetting, while the others follow the dialog's order of open, save or delete,
// and close. LoadSettings stops in a modal box when the key is absent, so calls to it sit between
// StartBoxWatch and StopBoxWatch, whose timer records and dismisses the box.
constexpr const char* MissingKeyText = "Bitte zuerst den Bildschirmschoner konfigurieren...";

// Pairs any registry type with any bytes, so a case can store a length that does not suit its
// type, or no bytes at all.
StoredValue Raw(const char* name, DWORD type, std::initializer_list<BYTE> bytes)
{
    return {name, type, std::vector<BYTE>(bytes)};
}

using FieldValue = std::pair<int32_t SaverSettingsRecord::*, int32_t>;

// Applies the changes in order through member pointers, so a case names just the fields it expects
// to move. With {&R::Speed, 77} alone, the other seven fields must still hold their defaults.
SaverSettingsRecord DefaultsWith(std::initializer_list<FieldValue> changes)
{
    SaverSettingsRecord record = DefaultSettings();
    for (const FieldValue& change : changes)
        record.*change.first = change.second;
    return record;
}

// Walks SettingTable rather than the struct, so a field without a row there would go unchecked.
// The failure message names the setting.
void ExpectSettings(const SaverSettingsRecord& expected)
{
    for (const SettingDescriptor& setting : SettingTable)
        EXPECT_EQ(SaverSettings.*setting.field, expected.*setting.field) << setting.name;
}

// --- Message boxes of this thread, seen and dismissed from a thread timer that runs inside
// their modal loop.

struct SeenBox {
    std::string caption;
    std::string text;
    // Compared with the window passed to LoadSettings, to show that the box was opened on top of
    // it.
    HWND owner;
    std::vector<int> buttonIds;
    bool hasIcon;
};

// Lives from StartBoxWatch to StopBoxWatch.
struct BoxWatchRecord {
    UINT_PTR timer;
    // Boxes already answered. The click is posted, not sent, so a box can still be on screen at
    // the next tick and would be recorded twice without this set.
    std::set<HWND> handled;
    std::vector<SeenBox> boxes;
};
BoxWatchRecord BoxWatch{};

std::string WindowText(HWND window)
{
    char text[512] = "";
    GetWindowTextA(window, text, sizeof(text));
    return text;
}

std::string ClassOf(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof(name));
    return name;
}

BOOL CALLBACK DescribeBoxControl(HWND control, LPARAM lParam)
{
    SeenBox& box = *reinterpret_cast<SeenBox*>(lParam);
    // Only what a user would see counts. A hidden control must not add a button or text to the
    // record.
    if (!IsWindowVisible(control))
        return TRUE;
    const std::string className = ClassOf(control);
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    // Window class names are case-insensitive in Windows, so the comparison is too.
    if (_stricmp(className.c_str(), "Button") == 0) {
        box.buttonIds.push_back(GetDlgCtrlID(control));
    } else if (_stricmp(className.c_str(), "Static") == 0) {
        // The static control's type is a number in the low bits, not a flag: SS_ICON is 3 and
        // shares bits with SS_CENTER (1) and SS_RIGHT (2), so the whole mask has to be compared.
        // An icon control counts only when it really holds an image.
        if ((style & SS_TYPEMASK) == SS_ICON)
            box.hasIcon = box.hasIcon || SendMessageA(control, STM_GETICON, 0, 0) != 0;
        else
            box.text += WindowText(control);
    }
    return TRUE;
}

BOOL CALLBACK HandleBox(HWND window, LPARAM)
{
    // "#32770" is the system's dialog class, which message boxes use. Returning TRUE keeps the
    // enumeration going to the thread's other windows.
    if (!IsWindowVisible(window) || ClassOf(window) != "#32770" || BoxWatch.handled.count(window))
        return TRUE;
    BoxWatch.handled.insert(window);
    SeenBox box{WindowText(window), "", GetWindow(window, GW_OWNER), {}, false};
    // The enumeration finishes before the call returns, so handing the callbacks a pointer to the
    // local record is sound. The copy is taken before the click is posted, while the controls
    // still exist.
    EnumChildWindows(window, DescribeBoxControl, reinterpret_cast<LPARAM>(&box));
    BoxWatch.boxes.push_back(box);
    // What Enter does on a box with one OK button.
    PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return TRUE;
}

// Called when a message loop of this thread dispatches the timer message, which includes the loop
// inside MessageBox. It therefore runs on the same thread as the test, and BoxWatch needs no lock.
void CALLBACK WatchBoxes(HWND, UINT, UINT_PTR, DWORD)
{
    EnumThreadWindows(GetCurrentThreadId(), HandleBox, 0);
}

void StartBoxWatch()
{
    BoxWatch = {};
    // Without a window the system picks the timer's id, so the returned value has to be kept for
    // KillTimer. The timer belongs to the calling thread, so the code under watch must run on that
    // thread as well.
    BoxWatch.timer = SetTimer(nullptr, 0, 50, WatchBoxes);
}

std::vector<SeenBox> StopBoxWatch()
{
    // The timer goes first and the boxes are copied out before the record is cleared, so the next
    // watch starts with no boxes and no handled windows.
    KillTimer(nullptr, BoxWatch.timer);
    std::vector<SeenBox> boxes = BoxWatch.boxes;
    BoxWatch = {};
    return boxes;
}

void ExpectMissingKeyBox(const std::vector<SeenBox>& boxes, HWND owner)
{
    // A fatal failure returns from this helper only, which keeps boxes[0] from being read when no
    // box appeared. The calling test carries on.
    ASSERT_EQ(boxes.size(), 1u);
    const SeenBox& box = boxes[0];
    EXPECT_EQ(box.caption, "Debug-Meldung");
    EXPECT_EQ(box.text, MissingKeyText);
    EXPECT_EQ(box.owner, owner);
    EXPECT_EQ(box.buttonIds, std::vector<int>{IDOK}) << "MB_OK: one OK button";
    EXPECT_FALSE(box.hasIcon) << "MB_OK: no icon";
}

// --- The fixture: an owner window, a record at its defaults, and the registry put back.

class SettingsStore : public testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the deletion, or there would be nothing left to restore. The result of
        // the deletion is ignored because the key may not exist.
        saved_ = SaveSettingsKey();
        RegDeleteKeyA(HKEY_CURRENT_USER, SettingsKeyPath);
        // Created without WS_VISIBLE, so it never shows. It exists to give the box a real owner
        // handle to compare.
        owner_ = CreateWindowExA(0, "STATIC", "settings owner", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        SaverSettings = DefaultSettings();
    }

    void TearDown() override
    {
        // A failed assertion can end a test with the dialog's key still open, so it is closed here
        // before the registry is restored. Tests that closed it themselves reach this call a
        // second time.
        CloseSettingsKey();
        DestroyWindow(owner_);
        RestoreSettingsKey(saved_);
        SaverSettings = DefaultSettings();
    }

    HWND owner_ = nullptr;
    SavedSettingsKey saved_{};
};

struct LoadCase {
    const char* name;
    // False means that no key is written, stored is ignored and the box is expected. True with an
    // empty stored list means a key without values, which must bring up no box.
    bool keyPresent;
    std::vector<StoredValue> stored;
    SaverSettingsRecord expected;
};

TEST_F(SettingsStore, LoadSettingsTakesWhatIsStored)
{
    using R = SaverSettingsRecord;
    // Short values land on top of the defaults, low byte first: {'7', '7', 0} gives 0x3737. Cases
    // with an odd size followed by a normal value check that one read's size does not disturb the
    // next.
    const LoadCase cases[] = {
        {"no key", false, {}, DefaultSettings()},
        {"an empty key", true, {}, DefaultSettings()},
        {"some values, and one the saver does not know",
         true,
         {Dword("Speed", 77), Dword("Bedienknoepfe", 1), Dword("Farbe", 9)},
         DefaultsWith({{&R::Speed, 77}, {&R::Bedienknoepfe, 1}})},
        {"all eight",
         true,
         {Dword("Stopuhr", 1), Dword("Speed", 10), Dword("Helligkeit", 190), Dword("Translation", 1),
          Dword("Rotation", 0), Dword("Rotationsart", 1), Dword("DeckelTextur", 1), Dword("Bedienknoepfe", 1)},
         {1, 10, 190, 1, 0, 1, 1, 1}},
        {"an 8-byte REG_QWORD, then 4-byte values",
         true,
         {Raw("Speed", REG_QWORD, {7, 0, 0, 0, 1, 0, 0, 0}), Dword("Helligkeit", 0x01020304), Dword("Translation", -2)},
         DefaultsWith({{&R::Helligkeit, 0x01020304}, {&R::Translation, -2}})},
        {"an 8-byte REG_BINARY first, then 4-byte values",
         true,
         {Raw("Stopuhr", REG_BINARY, {1, 1, 1, 1, 1, 1, 1, 1}), Dword("Speed", 0x7fffffff),
          Dword("Helligkeit", 0x0a0b0c0d)},
         DefaultsWith({{&R::Speed, 0x7fffffff}, {&R::Helligkeit, 0x0a0b0c0d}})},
        {"a 2-byte REG_BINARY Speed of 5, then the next value",
         true,
         {Raw("Speed", REG_BINARY, {5, 0}), Dword("Helligkeit", 0x00010203)},
         DefaultsWith({{&R::Speed, 5}, {&R::Helligkeit, 0x00010203}})},
        {"a 1-byte value, then the next value",
         true,
         {Raw("Helligkeit", REG_BINARY, {7}), Dword("Translation", 1)},
         DefaultsWith({{&R::Helligkeit, 7}, {&R::Translation, 1}})},
        {"a 3-byte REG_SZ and a 4-byte REG_BINARY",
         true,
         {Raw("Rotationsart", REG_SZ, {'7', '7', 0}), Raw("Rotation", REG_BINARY, {0, 0, 0, 0})},
         DefaultsWith({{&R::Rotationsart, 0x3737}, {&R::Rotation, 0}})},
        {"an empty and a 5-byte value leave their fields",
         true,
         {Raw("Speed", REG_BINARY, {}), Raw("Helligkeit", REG_BINARY, {1, 2, 3, 4, 5}), Dword("Stopuhr", 1)},
         DefaultsWith({{&R::Stopuhr, 1}})},
        {"outside the dialog's ranges",
         true,
         {Dword("Speed", 0), Dword("Helligkeit", 300), Dword("Rotationsart", 3), Dword("Stopuhr", 7)},
         DefaultsWith({{&R::Speed, 0}, {&R::Helligkeit, 300}, {&R::Rotationsart, 3}, {&R::Stopuhr, 7}})},
        {"negative and zero",
         true,
         {Dword("Speed", -1), Dword("Helligkeit", 0)},
         DefaultsWith({{&R::Speed, -1}, {&R::Helligkeit, 0}})},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's key, so that none of its values can pass for this case's.
        RegDeleteKeyA(HKEY_CURRENT_USER, SettingsKeyPath);
        if (c.keyPresent) {
            ASSERT_TRUE(WriteSettingsKey(c.stored));
        }
        SaverSettings = DefaultSettings();

        StartBoxWatch();
        LoadSettings(owner_);
        const std::vector<SeenBox> boxes = StopBoxWatch();

        // The streamed message is evaluated only when the expectation fails, so boxes[0] is not
        // touched while the list is empty.
        if (c.keyPresent)
            EXPECT_TRUE(boxes.empty()) << "a box although the key is there: " << boxes[0].caption;
        else
            ExpectMissingKeyBox(boxes, owner_);
        ExpectSettings(c.expected);
        EXPECT_EQ(KeyExists(SettingsKeyPath), c.keyPresent) << "LoadSettings never writes";
    }
}

struct ReadCase {
    const char* name;
    StoredValue stored;
    uint32_t expected;
};

// Over a field that starts as 0x11223344, so that a partial copy shows which bytes it took.
TEST_F(SettingsStore, ReadSettingCopiesOneToFourBytesOverTheLowEnd)
{
    // In memory the bytes are 44 33 22 11. One stored byte 07 replaces the 44 and gives
    // 0x11223307; three bytes aa bb cc leave only the top 11 and give 0x11ccbbaa.
    const uint32_t start = 0x11223344;
    const ReadCase cases[] = {
        {"4-byte REG_DWORD", Dword("Wert", 0x01020304), 0x01020304},
        {"1 byte", Raw("Wert", REG_BINARY, {0x07}), 0x11223307},
        {"2 bytes", Raw("Wert", REG_BINARY, {0x05, 0x00}), 0x11220005},
        {"3 bytes", Raw("Wert", REG_BINARY, {0xaa, 0xbb, 0xcc}), 0x11ccbbaa},
        {"4 bytes of another type", Raw("Wert", REG_BINARY, {0xff, 0xff, 0xff, 0xff}), 0xffffffff},
        {"3-byte REG_SZ", Raw("Wert", REG_SZ, {'7', '7', 0}), 0x11003737},
        // RegQueryValueExA writes a terminator after unterminated string data when the buffer
        // has room: the fourth byte must not reach the field.
        {"3-byte REG_SZ without a terminator", Raw("Wert", REG_SZ, {'7', 0, 'x'}), 0x11780037},
        {"0 bytes", Raw("Wert", REG_BINARY, {}), start},
        {"5 bytes", Raw("Wert", REG_BINARY, {1, 2, 3, 4, 5}), start},
        {"8-byte REG_QWORD", Raw("Wert", REG_QWORD, {1, 2, 3, 4, 5, 6, 7, 8}), start},
        {"6-byte REG_SZ", Raw("Wert", REG_SZ, {'1', '2', '3', '4', '5', 0}), start},
        {"no such value", Dword("AndererWert", 5), start},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteSettingsKey({c.stored}));
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKeyPath, 0, KEY_READ, &key), ERROR_SUCCESS);
        uint32_t field = start;
        ReadSetting(key, "Wert", reinterpret_cast<int32_t*>(&field));
        RegCloseKey(key);
        EXPECT_EQ(field, c.expected) << std::hex << "0x" << field;
    }

    // The dialog's handle stays empty when its key cannot be opened: reads through it change nothing.
    int32_t field = 42;
    ReadSetting(nullptr, "Speed", &field);
    EXPECT_EQ(field, 42);
}

TEST_F(SettingsStore, OpenSettingsKeyCreatesThePathWithClassNone)
{
    // A key's class is set when the key is created, so the check for NONE below means something
    // only if the key is absent here.
    ASSERT_FALSE(KeyExists(SettingsKeyPath));
    if (saved_.mirowaldExisted)
        std::printf("Software\\Mirowald was there before; only OrvikKV27 is created here\n");

    OpenSettingsKey();
    ASSERT_NE(DialogSettingsKey(), nullptr);
    EXPECT_TRUE(KeyExists(MirowaldKeyPath));
    EXPECT_TRUE(KeyExists(SettingsKeyPath));

    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, SettingsKeyPath, 0, KEY_READ, &key), ERROR_SUCCESS);
    char keyClass[32] = "";
    DWORD classLength = sizeof(keyClass);
    // Both counts start at 99 so that a query that fills in nothing cannot look like an empty key.
    DWORD subkeys = 99;
    DWORD values = 99;
    EXPECT_EQ(RegQueryInfoKeyA(key, keyClass, &classLength, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                               nullptr, nullptr, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_STREQ(keyClass, "NONE");
    EXPECT_EQ(subkeys, 0u);
    EXPECT_EQ(values, 0u);

    CloseSettingsKey();
    EXPECT_EQ(DialogSettingsKey(), nullptr);
    EXPECT_TRUE(KeyExists(SettingsKeyPath)) << "the key stays after the dialog closes it";
}

TEST_F(SettingsStore, OpenSettingsKeyKeepsWhatIsStored)
{
    ASSERT_TRUE(WriteSettingsKey({Dword("Speed", 33)}));
    OpenSettingsKey();
    ReadSetting(DialogSettingsKey(), "Speed", &SaverSettings.Speed);
    CloseSettingsKey();
    EXPECT_EQ(SaverSettings.Speed, 33);
}

TEST_F(SettingsStore, SaveSettingsWritesEightDwordsThatLoadBack)
{
    // In field order, with several values outside the dialog's limits, such as -1 for Speed and
    // 300 for Helligkeit: neither saving nor loading may clamp them.
    const SaverSettingsRecord saved = {7, -1, 300, 1, 0, 3, 1, 2};
    SaverSettings = saved;
    OpenSettingsKey();
    SaveSettings();
    CloseSettingsKey();

    // Wine keeps a key's values sorted by name, so the order of writing cannot be seen here.
    const std::vector<StoredValue> stored = ReadAllValues(SettingsKeyPath);
    // The count rules out extra values, and the loop below rules out missing ones.
    EXPECT_EQ(stored.size(), static_cast<size_t>(SettingCount));
    for (const SettingDescriptor& setting : SettingTable) {
        SCOPED_TRACE(setting.name);
        bool found = false;
        for (const StoredValue& value : stored) {
            if (value.name != setting.name)
                continue;
            found = true;
            EXPECT_EQ(value.type, static_cast<DWORD>(REG_DWORD));
            // Compares the raw bytes, so -1 has to be stored as ff ff ff ff.
            EXPECT_EQ(value.data, Dword(setting.name, saved.*setting.field).data);
        }
        EXPECT_TRUE(found);
    }

    // Without this reset the record would still hold the saved values, and the load would prove
    // nothing.
    SaverSettings = DefaultSettings();
    StartBoxWatch();
    LoadSettings(owner_);
    EXPECT_TRUE(StopBoxWatch().empty());
    ExpectSettings(saved);
}

TEST_F(SettingsStore, DeleteSettingsKeepsMirowaldAndTheNextLoadAnnouncesTheMissingKey)
{
    // The dialog's delete button: the key is deleted while the dialog still holds it open.
    SaverSettings.Speed = 20;
    OpenSettingsKey();
    SaveSettings();
    DeleteSettings();
    // Windows removes a deleted key only once its last handle is closed, so the handle goes before
    // the key is looked for.
    CloseSettingsKey();
    EXPECT_FALSE(KeyExists(SettingsKeyPath));
    EXPECT_TRUE(KeyExists(MirowaldKeyPath));

    SaverSettings = DefaultSettings();
    StartBoxWatch();
    LoadSettings(owner_);
    ExpectMissingKeyBox(StopBoxWatch(), owner_);
    ExpectSettings(DefaultSettings());

    // Deleting what is not there changes nothing.
    DeleteSettings();
    EXPECT_TRUE(KeyExists(MirowaldKeyPath));
}

}  // namespace
