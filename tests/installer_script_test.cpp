// What the installer takes from the saver's sources: the settings it gives a new user are the
// saver's own defaults, value for value and in the saver's order, and its side picture is the
// 164 x 314 24-bit bitmap the welcome and finish pages show unscaled.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "settings/settings_record.h"

namespace {

std::string ReadSourceFile(const char* relativePath)
{
    std::ifstream file(std::string(KV27_SOURCE_DIR) + "/" + relativePath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct WrittenSetting {
    std::string name;
    long value;
};

// Every `WriteRegDWORD HKCU "${SETTINGS_KEY}" "NAME" VALUE` of the script, in its order.
std::vector<WrittenSetting> SettingsTheInstallerWrites(const std::string& script)
{
    static const std::string prefix = "WriteRegDWORD HKCU \"${SETTINGS_KEY}\" \"";
    std::vector<WrittenSetting> written;
    for (size_t at = script.find(prefix); at != std::string::npos; at = script.find(prefix, at)) {
        const size_t nameStart = at + prefix.size();
        const size_t nameEnd = script.find('"', nameStart);
        if (nameEnd == std::string::npos)
            break;
        written.push_back(
            {script.substr(nameStart, nameEnd - nameStart), std::strtol(script.c_str() + nameEnd + 1, nullptr, 10)});
        at = nameEnd;
    }
    return written;
}

}  // namespace

TEST(InstallerScript, GivesANewUserTheSaversOwnDefaults)
{
    const std::string script = ReadSourceFile("cmake/nsis/NSIS.template.in");
    ASSERT_FALSE(script.empty()) << "cannot read cmake/nsis/NSIS.template.in";
    const std::vector<WrittenSetting> written = SettingsTheInstallerWrites(script);
    ASSERT_EQ(written.size(), static_cast<size_t>(SettingCount));
    for (int i = 0; i < SettingCount; ++i) {
        SCOPED_TRACE(SettingTable[i].name);
        EXPECT_EQ(written[i].name, SettingTable[i].name);
        EXPECT_EQ(written[i].value, SettingTable[i].defaultValue);
    }
}

TEST(InstallerScript, SidePictureIsAnUncompressed24BitBitmapOfThePagesSize)
{
    const std::string file = ReadSourceFile("resources/installer_side.bmp");
    ASSERT_GT(file.size(), sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER));
    BITMAPFILEHEADER fileHeader;
    BITMAPINFOHEADER header;
    std::memcpy(&fileHeader, file.data(), sizeof fileHeader);
    std::memcpy(&header, file.data() + sizeof fileHeader, sizeof header);
    EXPECT_EQ(fileHeader.bfType, 0x4D42) << "BM";
    EXPECT_EQ(fileHeader.bfSize, file.size());
    EXPECT_EQ(header.biWidth, 164);
    EXPECT_EQ(header.biHeight, 314) << "bottom-up rows";
    EXPECT_EQ(header.biBitCount, 24);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    const size_t stride = (164 * 3 + 3) / 4 * 4;
    EXPECT_EQ(file.size(), fileHeader.bfOffBits + stride * 314);
}
